/*
 * Turns one layout item into a small tree of objects with the meshes, triggers, animators and
 * scripts its kind needs. BuildTrackItem picks a builder by the item's type, and the builder
 * returns the root it made, which isn't always the object that carries the tag or the trigger.
 * Materials, animations and donut templates come from the shared TrackContext. Gates take two
 * further steps: IconOf chooses the decoration, and Gate and DressGate colour the curtain, arch
 * and sign to go with it.
 */
#include "content/TrackItems.h"

#include <algorithm>

#include "content/SceneKit.h"
#include "content/SignFade.h"
#include "platform/Checked.h"
#include "platform/World.h"
#include "platform/animation/Animator.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Text.h"
#include "run/Gates.h"
#include "run/PickupMovement.h"
#include "run/RotateModel.h"
#include "run/Tags.h"
#include "run/UnicornScript.h"
#include "services/InGameAds.h"

#include <string>

using namespace platform;

namespace {

// Opacity of a gate's curtain, low enough for the track behind it to show through.
constexpr float kCurtainAlpha = 0.35f;

// One name serves twice, as the palette key for the colour and as the new material's name.
MaterialRef Glaze(const SceneMaterials& m, const std::string& name) {
    return MakeMaterial(name, m.palette.Colour(name));
}

// The unicorn stands this far beyond its button: its donuts come down while the hand runs up to them, not
// behind it.
constexpr float kUnicornAhead = 30.0f;

GameObject& Placed(GameObject& parent, std::string name, std::string_view tag, const LayoutItem& item, float y = 0.0f) {
    GameObject& object = kit::Child(parent, std::move(name), {item.x, y, item.z});
    object.SetTag(tag);
    return object;
}

// A walking donut rides on a walker of its own: a level load replaces every loose donut by a copy of the
// selected shape under the same parent, and the walk must survive that.
GameObject& Donut(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // Stays the plain parent for a donut that doesn't walk, so both cases share the copying code
    // below.
    GameObject* holder = &parent;
    if (item.walk) {
        holder = &kit::Child(parent, "WalkingDonut", {item.x, 0.0f, item.z});
        auto& walk = holder->AddComponent<PickupMovement>();
        walk.t = item.walk->t;
        walk.l = item.walk->l;
        walk.posX = item.walk->posX;
        // The walk is built with its stop flag set, and nothing in this builder clears it.
        walk.m_stop = true;
        walk.m_rotation = item.walk->turn;
    }
    GameObject& donut = Instantiate(*At(c.shapes, c.shape, "shape template"), {item.x, 0.4f, item.z}, QuatIdentity(),
                                    &holder->transform());
    // The tag goes on the copied donut, never on the walker, which stays untagged.
    donut.SetTag(Tag::Coin);
    // For a walking donut the root is the walker, so code that needs the coin itself must look
    // among its children.
    return item.walk ? *holder : donut;
}

GameObject& Cash(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // Cash needs no child objects: mesh, spin and trigger sit on the tagged root.
    GameObject& cash = Placed(parent, "Cash", Tag::Cash, item, 0.6f);
    cash.AddComponent<MeshRenderer>("cash", c.materials.cash);
    cash.AddComponent<RotateModel>().rotaionAngles = {0.0f, 1.0f, 0.0f};
    kit::Trigger(cash, {}, {1.0f, 1.0f, 1.0f});
    return cash;
}

// A blade wall breaks into falling parts under a shield; a "Cube" press sits in an animated frame whose child 2
// goes with it.
GameObject& Obstacle(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    const MaterialRef& look = c.materials.obstacle;
    if (item.cube) {
        // The frame is the root but has neither tag nor trigger; both go on the cube below, so
        // contact is with the cube and not with the pillars.
        GameObject& press = kit::Child(parent, "CrusherFrame", {item.x, 0.0f, item.z});
        press.AddComponent<Animator>(c.animations.crusher);
        kit::MeshChild(press, "Pillars", "crusher_frame", c.materials.drop);
        GameObject& cube =
            kit::MeshChild(press, "CrusherCube", "obstacle_block", look, {0.0f, 1.0f, 0.0f}, {2.5f, 1.0f, 2.5f});
        cube.SetTag(Tag::Obstacle);
        kit::Trigger(cube, {}, {1.0f, 1.0f, 1.0f});
        // Must stay the third child added, after the pillars and the cube, because it is the child
        // 2 that is looked up by index. The slight lift keeps it off the ground plane.
        kit::MeshChild(press, "Shadow", "shadow", c.materials.board, {0.0f, 0.01f, 0.0f});
        return press;
    }
    GameObject& wall = Placed(parent, "Obstacle", Tag::Obstacle, item);
    // One box covers the whole wall, so the parts need no triggers of their own.
    kit::Trigger(wall, {0.0f, 1.0f, 0.0f}, {3.0f, 2.0f, 0.6f});
    // Three parts, each 1 wide and centred at -1, 0 and 1, span -1.5 to 1.5 and so fill the
    // trigger's width of 3.
    for (int i = 0; i < 3; ++i) {
        GameObject& part = kit::MeshChild(wall, "Part" + std::to_string(i), "obstacle_block", look,
                                          {-1.0f + static_cast<float>(i), 1.0f, 0.0f}, {1.0f, 2.0f, 0.6f});
        auto& body = part.AddComponent<Rigidbody>();
        // Kinematic bodies ignore gravity, so the wall stands until something switches this off
        // for its parts.
        body.SetKinematic(true);
    }
    return wall;
}

// The hand climbs to about 4 over a drop and flies level: the area reaches above its flight, so the hand stays
// inside until the drop ends instead of leaving it on the way up and falling back in.
constexpr float kDropAreaHeight = 7.0f;

GameObject& Drop(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    GameObject& drop = Placed(parent, "Drop", Tag::Drop, item);
    // A box is placed by its centre, so half the height and half the length make it start at the
    // ground and at the item's own z. A drop 10 long reaches from 0 to 10 along the track and from
    // 0 to 7 upwards.
    kit::Trigger(drop, {0.0f, kDropAreaHeight * 0.5f, item.length * 0.5f}, {item.width, kDropAreaHeight, item.length});
    kit::MeshChild(drop, "Ramp", "ramp", c.materials.drop, {0.0f, 0.0f, item.length * 0.5f},
                   {item.width, 1.0f, item.length});
    return drop;
}

GameObject& Magnet(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // Built like the cash: the root is raised and holds the mesh, the spin and a trigger centred
    // on itself.
    GameObject& magnet = Placed(parent, "Magnet", Tag::Magnet, item, 0.8f);
    magnet.AddComponent<MeshRenderer>("magnet", c.materials.magnet);
    magnet.AddComponent<RotateModel>().rotaionAngles = {0.0f, 1.0f, 0.0f};
    kit::Trigger(magnet, {}, {1.2f, 1.2f, 1.2f});
    return magnet;
}

// Child 0 marks the direction a sold donut flies off in.
GameObject& Sell(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    GameObject& sell = Placed(parent, "SalePoint", Tag::Sell, item);
    // Has to be added before the counter to be child 0. It points away from the track's middle: a
    // counter at x = -2 sends donuts towards -8, while one at 0 or more sends them towards 8.
    kit::Child(sell, "Direction", {item.x < 0.0f ? -8.0f : 8.0f, 2.0f, 2.0f});
    kit::MeshChild(sell, "Counter", "sale_counter", c.materials.stand, {0.0f, 0.5f, 0.0f});
    kit::Trigger(sell, {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 1.0f});
    return sell;
}

GameObject& Shop(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    GameObject& shop = Placed(parent, "Shop", Tag::Shop, item);
    kit::MeshChild(shop, "Booth", "shop", c.materials.stand, {0.0f, 1.0f, 0.0f});
    kit::Trigger(shop, {0.0f, 1.0f, 0.0f}, {4.0f, 2.0f, 1.0f});
    return shop;
}

// The thief's own hand is its child, so a theft can take the hand of the thief that was touched.
GameObject& Thief(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // Two tags are in play: the root is the thief and holds the trigger, while the hand below has
    // a tag of its own for finding it.
    GameObject& thief = Placed(parent, "Thief", Tag::Thief, item);
    thief.AddComponent<Animator>(c.animations.thief);
    kit::MeshChild(thief, "Body", "character_thief", c.materials.board, {0.0f, 1.0f, 0.0f});
    // Uses the second hand material, so the list needs at least two entries.
    GameObject& hand = kit::MeshChild(thief, "ThiefHand", "hand", c.materials.hand.at(1), {0.0f, 1.2f, -0.8f});
    hand.SetTag(Tag::ThiefHand);
    kit::Trigger(thief, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    return thief;
}

GameObject& Customer(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    GameObject& customer = Placed(parent, "Customer", Tag::Customer, item);
    customer.AddComponent<Animator>(c.animations.customer);
    kit::MeshChild(customer, "Body", "character_customer", c.materials.character, {0.0f, 1.0f, 0.0f});
    kit::Trigger(customer, {0.0f, 1.0f, 0.0f}, {2.0f, 2.0f, 1.0f});
    return customer;
}

// The button carries the animator whose "Hit" clip fires the unicorn's events on it.
GameObject& Unicorn(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // The root merely groups the parts. Tag, trigger, animator and script sit on the button, which
    // stays at the item's place: with the item at z = 50, the button is at 50 and the unicorn at
    // 80.
    GameObject& unicorn = kit::Child(parent, "UnicornStand", {item.x, 0.0f, item.z});
    GameObject& rod = kit::MeshChild(unicorn, "UnicornRod", "rod", c.materials.drop, {0.0f, 1.5f, kUnicornAhead});
    GameObject& body = kit::MeshChild(unicorn, "Unicorn", "unicorn", c.materials.cake, {0.0f, 3.0f, kUnicornAhead});
    // Made inactive before the effect is added. With playOnEnable set, the burst then plays when
    // the object is switched on and not while the level is being built.
    GameObject& burst = kit::Inactive(kit::Child(unicorn, "UnicornParticle", {0.0f, 3.0f, kUnicornAhead}));
    burst.AddComponent<ParticleEffect>().playOnEnable = true;
    GameObject& stick = kit::MeshChild(unicorn, "Stick", "stick", c.materials.stand, {0.0f, 0.5f, kUnicornAhead});
    GameObject& button = kit::MeshChild(unicorn, "UnicornButton", "button", c.materials.magnet, {0.0f, 0.2f, 0.0f});
    button.SetTag(Tag::UnicornButton);
    button.AddComponent<Animator>(c.animations.unicorn);
    // Shares the button's object with the animator, because the clip's events are fired on that
    // object. The script gets direct references to the parts, so they aren't looked up by name.
    UnicornScript& script = button.AddComponent<UnicornScript>();
    script.UnicornRod = rod;
    script.Unicorn = body;
    script.UnicornParticle = burst;
    script.Stick = stick;
    kit::Trigger(button, {}, {2.0f, 1.0f, 1.0f});
    return unicorn;
}

// The switch has no default, so a compiler can warn when a new gate type lacks a name. The final
// return covers values outside the enum.
const char* GateName(GateType type) {
    switch (type) {
    case GateType::Juice:
        return "JuiceGate";
    case GateType::Cream:
        return "CreamGate";
    case GateType::Toppings:
        return "ToppingsGate";
    case GateType::Plate:
        return "PlateGate";
    case GateType::Fry:
        return "FryGate";
    case GateType::Shape:
        return "ShapeGate";
    }
    return "Gate";
}

// A gate carries its kind's component; its effect objects are its children (the plates that jump, the smoke of
// the fryer, the shape sparkle).
// What a gate adds, shown turning above it: the mesh and material of that decoration.
struct GateIcon {
    std::string mesh;
    MaterialRef material;
    // The text DressGate writes on the sign.
    std::string label;
};

// Chooses by gate type first. Toppings is the one case that breaks out, to be told apart by
// childIndex in the second switch; the others return at once.
GateIcon IconOf(const LayoutItem& item, const SceneMaterials& m) {
    switch (item.gate) {
    case GateType::Juice:
        // Child 5 is the glaze on top, and any other index is shown as juice. The material index
        // is clamped for the icon: with 8 materials, 9 picks number 7. Gate gives TriggerJuice the
        // index as it stands in the layout.
        return {item.childIndex == 5 ? "juice_top" : "juice_bottom",
                m.donut.at(
                    static_cast<std::size_t>(std::clamp(item.materialIndex, 0, static_cast<int>(m.donut.size()) - 1))),
                item.childIndex == 5 ? "GLAZE" : "JUICE"};
    case GateType::Cream:
        return {"cream", m.donut.at(7), "CREAM"};
    case GateType::Plate:
        return {"plate", m.floor, "PLATE"};
    case GateType::Fry:
        return {"donut", m.dough.at(1), "FRY"};
    case GateType::Shape:
        // The picture follows the item's tag, while the change itself follows shapeIndex, so a
        // layout must keep the two in agreement. The escapes are private-use characters, which
        // show as icons only in a font that has them.
        if (item.tag == Tag::GateStar) return {"star", Glaze(m, "Dounut_Star_Glaze"), "\uf005 STAR"};
        if (item.tag == Tag::GateHeart) return {"heart", Glaze(m, "Dounut_Heart_Glaze"), "\uf004 HEART"};
        if (item.tag == Tag::GateStarry) return {"octa", Glaze(m, "Dounut_Octa_Glaze"), "OCTA"};
        return {"donut", m.gate, "SHAPE"};
    case GateType::Toppings:
        break;
    }
    switch (item.childIndex) {
    case 1:
        return {"topping_bunties", m.donut.at(4), "CANDY"};
    case 2:
        return {"topping_nuts", m.dough.at(1), "NUTS"};
    case 3:
        return {"topping_strawberry", m.donut.at(0), "BERRY"};
    case 4:
        return {"topping_sprinkles", m.donut.at(2), "SPRINKLES"};
    case 5:
        return {"topping_cherry", m.obstacle, "CHERRY"};
    case 6:
        return {"topping_kiwi", m.donut.at(3), "KIWI"};
    case 7:
        return {"topping_pine", m.donut.at(6), "PINE"};
    // An index outside 1 to 7 still gets a visible gate, with a plain sphere and a general label.
    default:
        return {"sphere", m.gate, "TOPPING"};
    }
}

// The arch around the curtain in the decoration's colour, and the decoration's name on a sign above it.
void DressGate(GameObject& gate, const GateIcon& icon) {
    // A missing material gives a white arch. The arch's alpha is set to 1, so a translucent
    // decoration doesn't make it see-through.
    const Vec4 colour = icon.material ? icon.material->color : Vec4(1.0f);
    kit::MeshChild(gate, "Arch", "gate_arch", MakeMaterial("GateArch", Vec4(Vec3(colour), 1.0f)));
    Text& sign = kit::Child(gate, "Sign", {0.0f, 4.9f, 0.0f}).AddComponent<Text>();
    sign.text = icon.label;
    sign.fontSize = 64;
    sign.color = {1.0f, 1.0f, 1.0f, 1.0f};
    sign.outline = {0.16f, 0.09f, 0.22f, 0.95f};
    // Goes on the same object as the Text, which it looks up there. The alphas set above, 1.0 and
    // 0.95, are what it reads on its first frame as the sign's full strength.
    sign.gameObject().AddComponent<SignFade>();
}

GameObject& Gate(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // The tag comes from the layout, unlike the fixed tags of the other kinds, since gates of one
    // type can differ by tag.
    GameObject& gate = Placed(parent, GateName(item.gate), item.tag, item);
    kit::Trigger(gate, {0.0f, 1.5f, 0.0f}, {5.0f, 3.0f, 1.0f});
    const GateIcon icon = IconOf(item, c.materials);
    // Falls back to the common gate colour when the icon has no material. The curtain and the
    // trigger's burst both use this tint.
    const Vec4 tint = icon.material ? icon.material->color : c.materials.gate->color;
    kit::MeshChild(gate, "Frame", "gate", MakeMaterial("GateCurtain", {tint.x, tint.y, tint.z, kCurtainAlpha}),
                   {0.0f, 1.5f, 0.0f}, {5.0f, 3.0f, 0.2f});
    // Hangs at 3.6, clear of the curtain, which is centred at 1.5 and 3 high and so ends at 3.
    GameObject& shown = kit::MeshChild(gate, "Icon", icon.mesh, icon.material, {0.0f, 3.6f, 0.0f}, Vec3(2.0f));
    auto& turning = shown.AddComponent<RotateModel>();
    turning.rotaionAngles = {0.0f, 1.0f, 0.0f};
    turning.speed = 90.0f;
    // Adds the component that does the gate's work and copies into it the layout fields that this
    // kind uses.
    switch (item.gate) {
    case GateType::Juice: {
        auto& juice = gate.AddComponent<TriggerJuice>();
        juice.childIndex = item.childIndex;
        juice.materialIndex = item.materialIndex;
        break;
    }
    case GateType::Cream:
        gate.AddComponent<TriggerCream>().creamIndex = item.creamIndex;
        break;
    case GateType::Toppings:
        gate.AddComponent<TriggerToppings>().childIndex = item.childIndex;
        break;
    case GateType::Plate: {
        auto& plate = gate.AddComponent<TriggerPlate>();
        plate.Plates = kit::MeshChild(gate, "Plates", "plates", c.materials.floor, {0.0f, 2.8f, 0.0f});
        // The animator sits on the gate, not on the plates, so its clips play from the gate's
        // root.
        plate.plateAnim = gate.AddComponent<Animator>(c.animations.plate);
        break;
    }
    case GateType::Fry:
        gate.AddComponent<TriggerFry>().SmokeBurst =
            kit::Child(gate, "SmokeBurst", {0.0f, 1.0f, 0.0f}).AddComponent<ParticleEffect>();
        break;
    case GateType::Shape: {
        auto& shape = gate.AddComponent<TriggerShapeChange>();
        shape.shapeIndex = item.shapeIndex;
        shape.shapeParticle = kit::Child(gate, "ShapeParticle").AddComponent<ParticleEffect>();
        break;
    }
    }
    // Has to follow the switch, which adds the component. Looking it up by the shared base type
    // sets the colour in one place for the different kinds.
    if (auto* trigger = gate.GetComponent<TriggerScript>()) trigger->burstColour = Vec4(Vec3(tint), 1.0f);
    DressGate(gate, icon);
    return gate;
}

GameObject& AdBoard(GameObject& parent, const LayoutItem& item, const TrackContext& c) {
    // The name and the isFixed flag both come from the same layout field. No tag or trigger is set
    // here.
    GameObject& board = kit::MeshChild(parent, item.fixed ? "AdBoard_Fixed" : "AdBoard", "board", c.materials.board,
                                       {item.x, 2.0f, item.z}, {4.0f, 2.5f, 0.2f});
    board.AddComponent<InGameAds>().isFixed = item.fixed;
    return board;
}

} // namespace

// Every builder has the same signature, so a new kind needs a builder and a case here.
GameObject& BuildTrackItem(GameObject& parent, const LayoutItem& item, const TrackContext& context) {
    switch (item.type) {
    case ItemType::Donut:
        return Donut(parent, item, context);
    case ItemType::Cash:
        return Cash(parent, item, context);
    case ItemType::Obstacle:
        return Obstacle(parent, item, context);
    case ItemType::Drop:
        return Drop(parent, item, context);
    case ItemType::Magnet:
        return Magnet(parent, item, context);
    case ItemType::Sell:
        return Sell(parent, item, context);
    case ItemType::Shop:
        return Shop(parent, item, context);
    case ItemType::Thief:
        return Thief(parent, item, context);
    case ItemType::Customer:
        return Customer(parent, item, context);
    case ItemType::Unicorn:
        return Unicorn(parent, item, context);
    case ItemType::Gate:
        return Gate(parent, item, context);
    case ItemType::AdBoard:
        return AdBoard(parent, item, context);
    }
    // Reached when no case matches, for example with a bad number cast to ItemType. It fails
    // loudly instead of leaving a hole in the level.
    throw std::invalid_argument("unknown track item");
}
