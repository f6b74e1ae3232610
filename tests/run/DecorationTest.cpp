/*
 * Checks what gates, shape changes, sales and thefts do to decorated donuts, and how the price
 * pop-ups are written, placed and faded. Most tests start from a standing chain, so pieces keep
 * their index while decorations are added by a real gate or by calling the piece directly. A
 * piece's decorations live in a record that outlasts the piece when its shape is replaced, whereas
 * its price belongs to the piece and is worked out again. Pop-ups come from a pool of four shared
 * by the whole scene, so how many are busy decides whether the next one shows. The placing rule is
 * also tested alone, without a running scene.
 */
#include "DecorationFixture.h"

#include "data/StoredKeys.h"
#include "platform/tween/Tween.h"
#include "run/PopupMotion.h"

namespace runtest {
namespace {

struct DecorationTest : DecorationFixture {};

TEST_F(DecorationTest, ACherryGateSlowsSpinsPunchesAndPaysOnceUntilTheContactEnds) {
    StandingChain(1);
    GameConstants::scoreToAdd = 3;
    SnakeBody& piece = Piece(0);
    const int price = piece.m_price;
    const int cash = SnakeController::m_cash;
    const Vec3 at = chain->BodyParts[0]->transform().Position();
    TriggerToppings& gate = Gate<TriggerToppings>(at);
    // Set before the first frame runs, because the gate reads it on contact; 5 selects the cherry.
    gate.childIndex = 5;
    runtime.RunSeconds(0.05);

    EXPECT_TRUE(piece.donutLayer->hasCherry);
    EXPECT_TRUE(piece.m_cherry->ActiveSelf());
    EXPECT_EQ(piece.m_price, price + 2);
    // The cash rises by the cherry's own 2 and by the 3 set in scoreToAdd above, while the piece's
    // price rises by the 2 alone.
    EXPECT_EQ(SnakeController::m_cash, cash + 2 + 3);
    // This latch stays set as long as the contact lasts, which keeps the gate from paying again on
    // every frame the piece spends inside it.
    EXPECT_TRUE(piece.once_gate);
    EXPECT_NEAR(steering->playerSpeed, 12.0f, 0.5f);
    EXPECT_EQ(Tween::CountOf(piece.gameObject()), 2) << "spin and punch";

    gate.gameObject().SetActive(false); // gone: the contact ends silently, so move it away instead
    gate.gameObject().SetActive(true);
    gate.transform().SetPosition(at + Vec3{0.0f, 0.0f, 50.0f});
    runtime.RunSeconds(0.05);
    EXPECT_FALSE(piece.once_gate);
    // 0.45 is the height at which a piece stands above the head, so passing the gate has not left
    // it displaced.
    EXPECT_NEAR(piece.transform().Position().y, 0.45f, 1e-4f);
}

TEST_F(DecorationTest, SecondGatesOfTheSameKind) {
    StandingChain(1);
    SnakeBody& piece = Piece(0);
    struct Case {
        const char* what;
        std::function<void()> pass;
        int pricePerPass;
        std::vector<int> priceAfterEachPass;
    };
    const int start = piece.m_price;
    piece.AddCherry();
    // Clearing the latch plays the part of leaving the first gate. The second call is then not
    // held back by it, and the single payment has to come from the cherry already being there.
    piece.once_gate = false;
    piece.AddCherry();
    EXPECT_EQ(piece.m_price, start + 2) << "two cherry gates give one cherry";

    const int beforeNuts = piece.m_price;
    piece.AddNuts();
    piece.AddNuts();
    EXPECT_EQ(piece.m_price, beforeNuts + 2) << "nuts pay once";
    // No frame runs between the cherry and nut calls, so their spins would all still be alive if
    // they piled up; one tween means that a new spin takes the place of the old.
    EXPECT_EQ(Tween::CountOf(piece.gameObject()), 1) << "the second pass still spins";

    // Both starting values are read again here, so the cherry and the nuts do not count towards
    // the 4, which is 2 for each of the two passes.
    const int beforeCream = piece.m_price;
    const int cash = SnakeController::m_cash;
    piece.AddCreamPink(1, 6);
    piece.AddCreamPink(1, 6);
    EXPECT_EQ(piece.m_price, beforeCream + 4) << "cream pays every time";
    EXPECT_EQ(SnakeController::m_cash, cash + 4);
}

TEST_F(DecorationTest, TopJuiceGoesOnTopOfAColumnOrOnTheLastPieceAndComesOffTheOthers) {
    StandingChain(7);
    // Stops the test here if the chain came out shorter, as the pieces are looked up by fixed
    // index up to 6 and a missing one would throw.
    ASSERT_EQ(chain->BodyParts.size(), 7u);
    // The flag is set by hand so that its removal can be seen; without it the piece inside the
    // column would pass by simply staying bare.
    Piece(2).donutLayer->hasTopJuice = true;
    for (std::size_t i : {2u, 4u, 6u})
        Piece(i).AddTopJuice(3);
    EXPECT_FALSE(Piece(2).donutLayer->hasTopJuice) << "index 2 is inside a column";
    EXPECT_TRUE(Piece(4).donutLayer->hasTopJuice) << "index 4 tops its column";
    EXPECT_TRUE(Piece(6).donutLayer->hasTopJuice) << "the last piece";
    EXPECT_EQ(Piece(4).m_top_mesh->GetMaterial(), manager->donutMaterials[3]);
}

TEST_F(DecorationTest, ShapeGatesChooseTheStoredShapeTheDoughRuleOrTheirOwnShape) {
    // Stored before the chain is built, so the run starts with the heart as the player's shape.
    Keys::Shape.Set(1); // the heart
    StandingChain(3);
    struct Case {
        int shapeIndex;
        std::size_t piece;
        const char* expectedName;
    };
    // Gate index 4 gives the stored shape, here index 1, and not the template at index 4. Index 6
    // acts on dough alone, and index 7 gives its own template, the unicorn.
    Piece(1).ChangeShape(4);
    Piece(2).ChangeShape(6); // not dough: unchanged
    runtime.Frame();
    EXPECT_NE(chain->BodyParts[1]->Name().find("Heart"), std::string::npos);
    EXPECT_NE(chain->BodyParts[2]->Name().find("Classic"), std::string::npos);
    // The piece is looked up again for each change, since a change of shape puts a new object at
    // that index.
    Piece(2).ChangeShape(7);
    runtime.Frame();
    EXPECT_NE(chain->BodyParts[2]->Name().find("Unicorn"), std::string::npos);
}

TEST_F(DecorationTest, AReplacedPieceSharesTheRecordAndAFriedOneStaysFried) {
    StandingChain(2);
    SnakeBody& old = Piece(1);
    old.AddBottomJuice(2);
    old.Fry();
    // The record is held by its own reference, because the old piece must not be read once it has
    // been replaced.
    const DonutLayerRef record = old.donutLayer;
    chain->ReplaceObject(1, 7);
    runtime.Frame();
    SnakeBody& replacement = Piece(1);
    EXPECT_EQ(replacement.donutLayer, record);
    EXPECT_TRUE(replacement.is_baked);
    EXPECT_TRUE(replacement.is_attached);
    // Child 0 is the donut's body, and material 1 is the fried one. The look is carried over to
    // the new object along with the is_baked flag.
    EXPECT_EQ(replacement.transform().GetChild(0).gameObject().GetComponent<MeshRenderer>()->GetMaterial(),
              chain->donutMaterial[1]);
    EXPECT_TRUE(replacement.m_bottom_juice->ActiveSelf());
    EXPECT_TRUE(replacement.m_top_juice->ActiveSelf()) << "bottom juice shows both layers";
    // The template shows three direct children: body, frame and juice. A new donut costs 1 + 3 =
    // 4, while the replacement counts them twice and costs 1 + 6 = 7. The two juice layers add
    // nothing, as they are children of the juice and not of the donut.
    EXPECT_EQ(replacement.m_price, 1 + 2 * 3 + 0) << "built afresh: active children counted twice";

    // A piece still on its way into the chain has no place in it: shape and fryer leave it as it is.
    EXPECT_NO_THROW(chain->ReplaceObject(-1, 7));
    EXPECT_NO_THROW(chain->FryDonut(-1));
    EXPECT_EQ(chain->BodyParts.size(), 2u);
}

TEST_F(DecorationTest, TheShapeGateOfThePlayersOwnShapeIsHidden) {
    BuildDecorated();
    GameObject& starry = Trigger(Tag::GateStarry, {0.0f, 0.0f, 40.0f});
    GameObject& heart = Trigger(Tag::GateHeart, {0.0f, 0.0f, 50.0f});
    // Shape index 2 is matched with the starry tag, so the pairing does not follow from the names.
    // The gates have to exist before the call, which hides those it finds.
    chain->RemoveSameGate(2); // "Octa"
    EXPECT_FALSE(starry.ActiveSelf());
    EXPECT_TRUE(heart.ActiveSelf());
    chain->RemoveSameGate(5); // no special shape
    EXPECT_TRUE(heart.ActiveSelf());
}

TEST_F(DecorationTest, PopupsShowSignedAmountsAndAnExhaustedPoolShowsNothing) {
    StandingChain(1);
    // Zero is shown as a gain, with a plus sign and in green; only amounts below zero turn red,
    // with the minus sign placed before the dollar.
    chain->ItemPricePopup(0);
    chain->ItemPricePopup(-5);
    ObjectPool& pool = *ObjectPool::SharedInstance;
    const Text& zero = *pool.pooledObjects[0]->transform().GetChild(0).gameObject().GetComponent<Text>();
    const Text& loss = *pool.pooledObjects[1]->transform().GetChild(0).gameObject().GetComponent<Text>();
    EXPECT_EQ(zero.text, "+$0");
    EXPECT_EQ(zero.color, Vec4(0.0f, 1.0f, 0.0509f, 1.0f));
    EXPECT_EQ(loss.text, "-$5");
    EXPECT_EQ(loss.color, Vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // These two take the last of the four pop-ups, so the cash added next finds none free. The
    // balance and its label must change all the same.
    chain->ItemPricePopup(1);
    chain->ItemPricePopup(1);
    const int cash = SnakeController::m_cash;
    chain->AddCash(7); // every pop-up busy
    EXPECT_EQ(SnakeController::m_cash, cash + 7);
    EXPECT_EQ(chain->m_cashText->text, "$" + std::to_string(cash + 7));
    runtime.RunSeconds(1.1);
    EXPECT_NE(pool.GetPooledObject(), nullptr) << "free again after a second";
}

// The label's largest scale over its first `seconds`, frame by frame.
float PeakLabelScale(Runtime& runtime, const GameObject& popup, double seconds) {
    float peak = 0.0f;
    // Each step runs one frame of a sixtieth of a second, so 0.3 s looks at about 18 frames. The
    // scale before the first of them is not sampled, and a peak between two frames is missed,
    // hence the tolerance where the result is compared.
    for (double t = 0.0; t < seconds; t += 1.0 / 60.0) {
        runtime.RunFrames(1);
        peak = std::max(peak, popup.transform().GetChild(0).LocalScale().x);
    }
    return peak;
}

TEST_F(DecorationTest, PopupsOfOneFrameStandApartPunchInAndFadeBeforeTheyAreFreed) {
    StandingChain(1);
    // Four calls use up the pool with no frame in between, so all the labels are of the same age
    // and only their placing can keep them apart.
    for (int i = 0; i < 4; ++i)
        chain->ItemPricePopup(2);
    ObjectPool& pool = *ObjectPool::SharedInstance;
    std::vector<Vec3> labels;
    for (const ObjectRef& popup : pool.pooledObjects)
        labels.push_back(popup->transform().GetChild(0).Position());
    for (std::size_t a = 0; a < labels.size(); ++a)
        for (std::size_t b = a + 1; b < labels.size(); ++b)
            EXPECT_GT(glm::distance(labels[a], labels[b]), 1.0f) << "pop-ups " << a << " and " << b << " pile up";

    const GameObject& first = *pool.pooledObjects[0];
    const Text& text = *first.transform().GetChild(0).gameObject().GetComponent<Text>();
    EXPECT_LT(first.transform().GetChild(0).LocalScale().x, 1.0f) << "it starts small";
    EXPECT_NEAR(PeakLabelScale(runtime, first, 0.3), 1.0f + PopupMotion::kOvershoot, 0.03f);
    EXPECT_FLOAT_EQ(first.transform().GetChild(0).LocalScale().x, 1.0f) << "and settles at its size";
    EXPECT_FLOAT_EQ(text.color.w, 1.0f);
    // Together with the 0.3 s above this is 0.9 s into a life of about one second, late enough to
    // be fading but before the pop-up is freed.
    runtime.RunSeconds(0.6);
    EXPECT_LT(text.color.w, 0.6f) << "fading in its last quarter second";
    EXPECT_TRUE(first.ActiveSelf());

    // Reduced motion halves the overshoot.
    Tween::punchStrength = 0.5f;
    // By now 1.1 s have passed and the pop-ups are free again, so the next one reuses the first
    // object of the pool, the one whose label is measured.
    runtime.RunSeconds(0.2);
    chain->ItemPricePopup(2);
    EXPECT_NEAR(PeakLabelScale(runtime, first, 0.3), 1.0f + 0.5f * PopupMotion::kOvershoot, 0.03f);
}

// Still labels (no rise) on a grid of unit cells, so every gap can be worked out by hand: the first free place of
// the fan, and with none free the one that overlaps least, however many things it has to pass.
TEST(PopupPlaceTest, APopupTakesTheFirstFreePlaceOfTheFanOrElseTheOneThatComesClosest) {
    // In cells of 1 by 1 this leaves gaps of 0.2 beside a label and 0.6 above it, so labels on
    // neighbouring places do not overlap.
    const Vec2 size{0.8f, 0.4f};
    const auto still = [&](Vec2 at) { return PopupMotion::Path{at, size, 0.0f, 0.0f}; };
    const Rect everywhere{{-50.0f, -50.0f}, {100.0f, 100.0f}};
    const std::vector<PopupMotion::Path> middle{still({0, 0}), still({-1, 0}), still({1, 0})};
    // Builds the surroundings of a new label. The default side lies so far out that the screen's
    // edges play no part unless a case sets them.
    const auto room = [](std::vector<PopupMotion::Path> labels, std::vector<Rect> pictures = {}, float side = 1e9f) {
        PopupMotion::Room made;
        made.labels = std::move(labels);
        made.pictures = std::move(pictures);
        made.left = -side;
        made.right = side;
        return made;
    };
    const auto moving = [&](Vec2 at, float rise, float age) { return PopupMotion::Path{at, size, rise, age}; };
    struct Case {
        const char* what;
        PopupMotion::Room room;
        Vec2 expected;
        float rise = 0.0f; // of the new label
    };
    // With three columns taken the next place is x = -2. With sides at 1.5 that label would reach
    // to -2.4, so the choice moves up a row to (0, 1), which fits. In the picture case the overlap
    // is how far a label would have to move to get clear: at x = -3 its right edge is at -2.6,
    // which is 47.4 from the picture's left edge at -50. The label already standing there overlaps
    // by far less and does not change the choice.
    const Case cases[] = {
        {"nothing around", room({}), {0.0f, 0.0f}},
        {"a picture on the spot", room({}, {Rect{{-0.25f, -0.25f}, {0.5f, 0.5f}}}), {-1.0f, 0.0f}},
        {"labels on the three middle columns", room(middle), {-2.0f, 0.0f}},
        {"the same between the screen's sides", room(middle, {}, 1.5f), {0.0f, 1.0f}},
        // Every place overlaps the picture; the outermost columns by least (47.4 against 48.2 for the outer rows).
        {"a picture over the whole fan", room({still({0, 0}), still({-3, 0})}, {everywhere}), {-3.0f, 0.0f}},
        // Moving labels: where each is at every moment both show counts, not where it started.
        {"a label on the spot faded far enough to be passed", room({moving({0, 0}, 0.0f, 0.9f)}), {0.0f, 0.0f}},
        {"a label below rising through the spot", room({moving({0, -1}, 3.0f, 0.0f)}), {-1.0f, 0.0f}},
        {"the same label once it has risen past", room({moving({0, -1}, 3.0f, 0.6f)}), {0.0f, 0.0f}},
        {"a new label rising into a still one", room({still({0, 1})}), {-1.0f, 0.0f}, 3.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PopupMotion::Place(c.room, size, c.rise, {1.0f, 1.0f}), c.expected) << c.what;
}

TEST_F(DecorationTest, ASaleRaisesCashAndCoinsAndATheftLowersOnlyTheCash) {
    StandingChain(3);
    const int coins = Keys::Coins.Get();
    const int cash = SnakeController::m_cash;
    const int price = Piece(2).m_price;
    chain->SellDonut(2, {1.0f, 0.0f, 0.0f});
    EXPECT_EQ(SnakeController::m_cash, cash + price);
    EXPECT_EQ(Keys::Coins.Get(), coins + price);
    EXPECT_EQ(chain->BodyParts.size(), 2u);

    // Only the thief is passed to the grab; the donut ends up under the child that carries the
    // hand's tag.
    GameObject& thief = GameObject::Create("Thief");
    GameObject& hand = GameObject::Create("Hand", &thief.transform());
    hand.SetTag(Tag::ThiefHand);
    hand.transform().SetPosition({4.0f, 1.0f, 9.0f});
    GameObject& stolen = *chain->BodyParts[1];
    // Read while the donut is still in the chain, because after the grab index 1 no longer exists.
    const int stolenPrice = Piece(1).m_price;
    chain->GrabDonut(stolen, thief);
    EXPECT_EQ(SnakeController::m_cash, cash + price - stolenPrice);
    EXPECT_EQ(Keys::Coins.Get(), coins + price);
    EXPECT_EQ(stolen.transform().Parent(), &hand.transform());
    EXPECT_EQ(chain->BodyParts.size(), 1u);
}

} // namespace
} // namespace runtest
