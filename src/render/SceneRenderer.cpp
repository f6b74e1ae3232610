/*
 * Draws one frame of the running world with GL: Draw collects the active objects into per-mesh
 * instance lists, shadow blobs and UI batches, then sends them in a fixed order. Opaque meshes
 * come first, then sky, shadows, transparent meshes, skinned faces and trails, and last the
 * canvases. The 3D pass may go to a smaller target that is stretched over the frame before the
 * canvases are drawn. Meshes are uploaded on first use and kept, and a mesh's index is also its
 * place in the instance lists. Building, drawing and destroying need the GL context current.
 */
#include "render/SceneRenderer.h"

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/Screen.h"
#include "platform/Time.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/MeshCatalogue.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/graphics/ParticlePool.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/TrailRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SpriteCatalogue.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "render/FontAtlas.h"
#include "render/GlProgram.h"
#include "render/MultisampleTarget.h"
#include "render/OffscreenTarget.h"
#include "render/ParticleBursts.h"
#include "render/Shaders.h"
#include "render/SparkQuads.h"
#include "render/Thumbnails.h"
#include "render/TrailHistory.h"
#include "render/UiBatch.h"
#include "render/UiGeometry.h"
#include "render/UiText.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h> // WebGL2
#else
#include <epoxy/gl.h>
#endif
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>

namespace render {

using namespace platform;

namespace {

// One drawn copy of a mesh as it lies in the instance buffer: four matrix columns, then the
// colour, 80 bytes of floats. SetInstanceAttributes describes this layout to the GL, so a member
// added or moved here must be matched there and in the lit shader's inputs.
struct Instance {
    glm::mat4 model;
    Vec4 color;
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    float radius = 0.5f;
    int far = -1; // the coarser mesh drawn in its place where it is small on screen, if any
};

constexpr Vec4 kDefaultColor{0.8f, 0.8f, 0.8f, 1.0f};
constexpr Vec4 kNoCameraBackground{0.1f, 0.1f, 0.14f, 1.0f};
constexpr Vec3 kLightEuler{50.0f, -30.0f, 0.0f};
constexpr float kWorldCanvasFontUnit = 1.0f / 40.0f; // a size-40 label on a world canvas is one unit high
constexpr float kWorldTextUnit = 0.02f;              // text with no canvas, in world units per font pixel
constexpr float kShadowAbove = 0.1f;
constexpr float kGroundY = 0.02f;
constexpr float kMouthShade = 0.3f;
constexpr float kDisabledShade = 0.55f;
constexpr float kTextOutline = 3.5f; // at the atlas's bake size
constexpr float kLipShare = 0.12f;
constexpr float kLipShade = 0.72f;
constexpr float kFrameShare = 0.06f;
constexpr float kCardRadius = 48.0f;
constexpr float kFogNear = 45.0f;
constexpr float kFogFar = 150.0f;
constexpr float kNoFog = 1e9f;
constexpr std::size_t kBlobsLookedBack = 8;
constexpr float kSameSpot = 0.3f;
constexpr float kFarPixels = 14.0f; // a mesh's radius on screen under which its far shape stands in
// A software GL shades nothing until a flush hands it the triangles so far: flushing every so many lets its raster
// threads work on them while the rest of the frame is still being sent.
constexpr int kTrianglesPerFlush = 8000;

// Nearest first, so the depth test spares the shading of what lies behind.
template <class Instances> void SortNearFirst(Instances& group, const Vec3& eye) {
    std::sort(group.begin(), group.end(), [&eye](const auto& a, const auto& b) {
        const Vec3 da = Vec3(a.model[3]) - eye;
        const Vec3 db = Vec3(b.model[3]) - eye;
        return glm::dot(da, da) < glm::dot(db, db);
    });
}
constexpr float kHorizonWhite = 0.55f;
constexpr float kZenithShade = 0.82f;

// The sky pales towards the horizon, where the fog takes the track.
Vec3 HorizonColor(const Vec4& background) {
    // Each channel moves 55 percent of the way to white: 0.4 becomes 0.4 * 0.45 + 0.55 = 0.73. The
    // fog and the foot of the sky both take this result, so the two meet in one colour.
    return glm::mix(Vec3(background), Vec3(1.0f), kHorizonWhite);
}
constexpr int kNoMesh = -1;

void AddText(UiBatch& batch, const BoxMapping& map, const Text& text, float fontUnit, Vec2 box) {
    batch.OutlinedText(map, LayOutUiText(text, fontUnit, box), text.color, text.outline, kTextOutline);
}

// Four strips that meet but do not overlap, so a translucent colour is not blended twice at the
// corners. The thickness follows the shorter side: a box of 100 by 50 gets strips of 3, the top
// and bottom ones 100 long and the side ones 44.
void AddFrame(UiBatch& batch, const BoxMapping& map, Vec2 size, const Vec4& colour) {
    const float t = std::min(size.x, size.y) * kFrameShare;
    batch.Rectangle(map, {0.0f, 0.0f}, {size.x, t}, 0.0f, colour);
    batch.Rectangle(map, {0.0f, size.y - t}, {size.x, t}, 0.0f, colour);
    batch.Rectangle(map, {0.0f, t}, {t, size.y - 2.0f * t}, 0.0f, colour);
    batch.Rectangle(map, {size.x - t, t}, {t, size.y - 2.0f * t}, 0.0f, colour);
}

void AddCard(UiBatch& batch, const BoxMapping& map, const SpriteCard& card, Vec2 size, const Vec4& dim) {
    batch.Rectangle(map, Vec2(0.0f), size, 0.0f, dim);
    const Vec2 cardSize = glm::min(card.size, size);
    const Vec2 min = (size - cardSize) * 0.5f;
    const float radius = kCardRadius;
    batch.Rectangle(map, min, cardSize, radius, card.colour);
    if (card.headerHeight <= 0.0f) return;
    const float top = min.y + cardSize.y - card.headerFromTop;
    batch.Rectangle(map, {min.x, top - card.headerHeight}, {cardSize.x, card.headerHeight}, radius, card.header);
}

// The background shape of a sprite, with the image's fill where it is a filled image.
void AddSpriteBack(UiBatch& batch, const BoxMapping& map, const Image& image, const SpriteLook& look, Vec2 size,
                   float radius, const Vec4& colour) {
    const float fill = image.type == ImageType::Filled ? image.ClampedFill() : 1.0f;
    switch (look.back) {
    case SpriteBack::None:
        return;
    case SpriteBack::Rounded:
        batch.FilledRectangle(map, Vec2(0.0f), size, radius, colour, image.fillMethod, fill);
        return;
    case SpriteBack::Disc:
        batch.FilledRectangle(map, Vec2(0.0f), size, std::min(size.x, size.y) * 0.5f, colour, image.fillMethod, fill);
        return;
    case SpriteBack::Raised: {
        // The full shape in the darker shade goes down first and the face covers all but the
        // bottom 12 percent, which is left as a lip: 12 units on a button 100 high. Only the face
        // follows the fill; the shade under it stays whole.
        const float lip = size.y * kLipShare;
        batch.Rectangle(map, Vec2(0.0f), size, radius, Vec4(Vec3(colour) * kLipShade, colour.w));
        batch.FilledRectangle(map, {0.0f, lip}, {size.x, size.y - lip}, radius, colour, image.fillMethod, fill);
        return;
    }
    case SpriteBack::Frame:
        AddFrame(batch, map, size, colour);
        return;
    case SpriteBack::Card:
        AddCard(batch, map, look.card, size, colour);
        return;
    }
}

void AddGlyphs(UiBatch& batch, const BoxMapping& map, const SpriteLook& look, const std::string& glyphs, Vec2 size,
               const Vec4& colour) {
    if (glyphs.empty()) return;
    const float height = std::min(size.x, size.y) * look.glyphHeight;
    const FontFace& face = FontAtlas::Default().Display();
    const float fitted = FittedSize(face, glyphs, height, size);
    batch.OutlinedText(map, LayOutText(face, glyphs, fitted, size, TextAlignment::MiddleCenter), colour, look.outline,
                       kTextOutline);
}

void AddSpriteGlyphs(UiBatch& batch, const BoxMapping& map, const SpriteLook& look, Vec2 size, const Vec4& tint) {
    // Only the tint's alpha reaches the glyphs, so they keep their own colour on a recoloured or
    // disabled image but fade along with it.
    const Vec4 alpha(1.0f, 1.0f, 1.0f, tint.w);
    AddGlyphs(batch, map, look, look.glyphs, size, look.glyphColour * alpha);
    AddGlyphs(batch, map, look, look.overlay, size, look.overlayColour * alpha);
}

glm::mat4 ColliderBox(const GameObject& object) {
    const auto* box = object.GetComponent<BoxCollider>();
    if (!box) return glm::mat4(1.0f);
    return glm::scale(glm::translate(glm::mat4(1.0f), box->Center()), box->Size());
}

// An id the catalogue does not know draws nothing, with one error line for it.
std::optional<MeshData> Catalogued(const std::string& id) {
    std::optional<MeshData> data = MeshCatalogue::Build(id);
    if (!data) Log::Error("no mesh named '{}': its renderer draws nothing", id);
    return data;
}

// Particles are many and small: a coarse ball of the renderer's own.
MeshData ParticleMesh() {
    MeshData mesh;
    MeshBuilder(mesh).Sphere({}, 0.5f, 2, 4);
    return mesh;
}

bool ParentHasMesh(const GameObject& object) {
    const Transform* parent = object.transform().Parent();
    return parent && parent->gameObject().GetComponent<MeshRenderer>();
}

// Points attributes 2 to 6 at the instance that starts `offset` bytes into the bound array buffer.
// The pointers are stored in the bound vertex array, so both the mesh's vertex array and
// instanceVbo must be bound first. The third instance, for example, starts at 160: its matrix
// columns are at 160, 176, 192 and 208 and its colour at 224.
void SetInstanceAttributes(std::size_t offset) {
    for (GLuint k = 0; k < 5; ++k)
        glVertexAttribPointer(2 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(offset + k * sizeof(Vec4)));
}

} // namespace

struct SceneRenderer::Impl {
    struct Skinned {
        Handle handle;
        glm::mat4 model;
        Vec4 color;
    };
    struct Trail {
        TrailHistory history;
        bool seen = false;
    };

    bool gles = false;
    int samples = kDefaultSamples;
    MultisampleTarget multisample;
    OffscreenTarget scaled; // the 3D pass at renderScale of each axis, stretched over the frame before the UI
    double renderScale = 1.0;
    bool scaledFailed = false;
    GLuint lit = 0, shadow = 0, ui = 0, sky = 0;
    GLuint skyVao = 0; // no attributes: the sky's corners come from the vertex ids
    GLint skyBottom = -1, skyTop = -1;
    GLint litViewProjection = -1, litToLight = -1, litCamera = -1, litFogColor = -1, litFogRange = -1;
    GLint shadowViewProjection = -1, shadowGround = -1;
    GLint uiTransform = -1, uiAtlas = -1, uiPictures = -1;

    std::unordered_map<std::string, int> meshIds;
    int particleMesh = kNoMesh;
    std::vector<GpuMesh> meshes;
    // Opaque meshes of objects whose parent has a mesh (a glaze or a topping on its piece) draw before the rest,
    // so the depth test spares the shading of the parent's surface they cover.
    std::vector<std::vector<Instance>> attached, opaque, transparent;
    std::vector<Instance> uploaded;
    GLuint instanceVbo = 0;

    GLuint shadowVao = 0, shadowCorners = 0, shadowBlobs = 0;
    // World x and z of the centre, then radius and strength of a shadow disc.
    std::vector<Vec4> blobs;

    GLuint uiVao = 0, uiVbo = 0, atlas = 0;
    UiBatch trailBatch, worldBatch, screenBatch;

    std::unique_ptr<Thumbnails> thumbnails;
    ParticleBursts bursts;
    std::unordered_map<Handle, Trail> trails;
    // Unblended shapes by mesh name; an unknown name keeps an empty entry, so it is looked up and
    // logged only once.
    std::unordered_map<std::string, MeshData> skinSources;
    std::unordered_map<Handle, GpuMesh> skinMeshes;
    std::vector<Skinned> skinned;
    std::vector<Text*> worldTexts;
    Vec3 viewer{0.0f};
    float pixelsPerUnit = 0.0f; // on screen, of a length one unit from the camera (0: no camera)
    RenderStats stats;
    int flushedAt = 0; // the frame's triangle count at the last flush

    explicit Impl(bool glesShaders);
    ~Impl();

    int MeshIndex(const std::string& id);
    bool DrawnSmall(const glm::mat4& model, float radius) const;
    int AddGpuMesh(const MeshData& data);
    GpuMesh Upload(const MeshData& data, GLenum usage);
    void Release(GpuMesh& mesh);

    // Binds the scaled target when the render scale shrinks the frame of this size, which becomes the 3D pass's.
    bool BeginScaled(int& width, int& height);
    void Collect(const Camera* camera, double now);
    void CollectObject(GameObject& object, double now);
    void AddMesh(GameObject& object, const MeshRenderer& renderer);
    void AddSkinned(GameObject& object, const SkinnedMesh& skin);
    void AddBlob(const Vec4& blob);
    void AddParticles(double now);
    void AddTrails(const Camera& camera, double now);
    void AddWorldTexts(const Camera& camera);
    void AddCanvases(const Camera* camera);
    void AddCanvas(const Canvas& canvas, const glm::mat4& toTarget, UiBatch& batch, float fontUnit);
    void AddImage(UiBatch& batch, const BoxMapping& map, const Image& image, Vec2 size, float radius);
    void AddThumbnail(UiBatch& batch, const BoxMapping& map, const Image& image, const SpriteLook& look, Vec2 size,
                      const Vec4& color);
    void DrawThumbnailPart(const SpriteModelPart& part, const glm::mat4& model, const glm::mat4& viewProjection);

    void DrawGroups(const std::vector<std::vector<Instance>>& groups, std::size_t& offset);
    void DrawMeshes(const glm::mat4& viewProjection, const Camera& camera);
    void DrawSky(const Camera& camera);
    void DrawShadows(const glm::mat4& viewProjection);
    void DrawUi(UiBatch& batch, const glm::mat4& transform, bool depthTest, bool blend = true);
};

// Builds the programs, looks up their uniforms once and records the vertex layouts in vertex
// arrays, so that drawing only has to bind them. The instance buffer must exist before any mesh is
// uploaded, because Upload points the mesh's attributes at it.
SceneRenderer::Impl::Impl(bool glesShaders) : gles(glesShaders) {
    using namespace shaders;
    lit = BuildProgram(WithVersion(kLitVertex, gles), WithVersion(kLitFragment, gles), "mesh");
    shadow = BuildProgram(WithVersion(kShadowVertex, gles), WithVersion(kShadowFragment, gles), "shadow");
    ui = BuildProgram(WithVersion(kUiVertex, gles), WithVersion(kUiFragment, gles), "UI");
    sky = BuildProgram(WithVersion(kSkyVertex, gles), WithVersion(kSkyFragment, gles), "sky");
    skyBottom = glGetUniformLocation(sky, "uBottom");
    skyTop = glGetUniformLocation(sky, "uTop");
    glGenVertexArrays(1, &skyVao);
    litViewProjection = glGetUniformLocation(lit, "uViewProjection");
    litToLight = glGetUniformLocation(lit, "uToLight");
    litCamera = glGetUniformLocation(lit, "uCameraPosition");
    litFogColor = glGetUniformLocation(lit, "uFogColor");
    litFogRange = glGetUniformLocation(lit, "uFogRange");
    shadowViewProjection = glGetUniformLocation(shadow, "uViewProjection");
    shadowGround = glGetUniformLocation(shadow, "uGroundY");
    uiTransform = glGetUniformLocation(ui, "uTransform");
    uiAtlas = glGetUniformLocation(ui, "uAtlas");
    uiPictures = glGetUniformLocation(ui, "uPictures");
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &shadowVao);
    glBindVertexArray(shadowVao);
    const float corners[] = {-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1};
    glGenBuffers(1, &shadowCorners);
    glBindBuffer(GL_ARRAY_BUFFER, shadowCorners);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &shadowBlobs);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBlobs);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vec4), nullptr);
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &uiVao);
    glBindVertexArray(uiVao);
    glGenBuffers(1, &uiVbo);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const auto attribute = [](GLuint index, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<const void*>(offset));
    };
    attribute(0, 3, offsetof(UiVertex, position));
    attribute(1, 2, offsetof(UiVertex, local));
    attribute(2, 3, offsetof(UiVertex, shape));
    attribute(3, 4, offsetof(UiVertex, color));
    attribute(4, 3, offsetof(UiVertex, text));
    glBindVertexArray(0);

    const FontAtlas& fonts = FontAtlas::Default();
    glGenTextures(1, &atlas);
    glBindTexture(GL_TEXTURE_2D, atlas);
    // The atlas has one byte per pixel, and the default alignment of 4 would make the GL skip
    // bytes at the end of a row whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, fonts.Width(), fonts.Height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 fonts.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    thumbnails = std::make_unique<Thumbnails>();
}

SceneRenderer::Impl::~Impl() {
    for (GpuMesh& mesh : meshes)
        Release(mesh);
    for (auto& [handle, mesh] : skinMeshes)
        Release(mesh);
    const GLuint buffers[] = {instanceVbo, shadowCorners, shadowBlobs, uiVbo};
    glDeleteBuffers(4, buffers);
    const GLuint arrays[] = {shadowVao, uiVao, skyVao};
    glDeleteVertexArrays(3, arrays);
    glDeleteTextures(1, &atlas);
    for (const GLuint program : {lit, shadow, ui, sky})
        glDeleteProgram(program);
}

// Makes the vertex array of a mesh: attributes 0, 1 and 7 advance per vertex, 2 to 6 per instance.
// `usage` covers only the vertices, which AddSkinned rewrites for blended shapes; the indices stay
// as uploaded. The caller owns the result and ends it with Release.
GpuMesh SceneRenderer::Impl::Upload(const MeshData& data, GLenum usage) {
    GpuMesh mesh;
    mesh.indexCount = static_cast<GLsizei>(data.indices.size());
    mesh.radius = data.RadiusXZ();
    glGenVertexArrays(1, &mesh.vao);
    glBindVertexArray(mesh.vao);
    glGenBuffers(1, &mesh.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(Vertex)), data.vertices.data(),
                 usage);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, paint)));
    glGenBuffers(1, &mesh.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    // Attribute pointers take the array buffer bound at the time, so instanceVbo has to replace
    // the mesh's own buffer here. The offset of 0 is only a start: each draw sets it anew.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    for (GLuint k = 2; k <= 6; ++k) {
        glEnableVertexAttribArray(k);
        glVertexAttribDivisor(k, 1);
    }
    SetInstanceAttributes(0);
    glBindVertexArray(0);
    return mesh;
}

void SceneRenderer::Impl::Release(GpuMesh& mesh) {
    glDeleteVertexArrays(1, &mesh.vao);
    const GLuint buffers[] = {mesh.vbo, mesh.ibo};
    glDeleteBuffers(2, buffers);
    mesh = {};
}

// Appends the mesh and an empty instance list for it in each of the three groups, so one index
// works for all four vectors. They may move their storage, so no reference to an entry may be held
// across this call.
int SceneRenderer::Impl::AddGpuMesh(const MeshData& data) {
    meshes.push_back(Upload(data, GL_STATIC_DRAW));
    attached.emplace_back();
    opaque.emplace_back();
    transparent.emplace_back();
    return static_cast<int>(meshes.size() - 1);
}

// Returns the mesh's index, building and uploading it, with its coarse version if there is one,
// the first time the name is asked for. A name that could not be built is remembered as kNoMesh,
// so it is neither built nor logged again.
int SceneRenderer::Impl::MeshIndex(const std::string& id) {
    if (auto it = meshIds.find(id); it != meshIds.end()) return it->second;
    const std::optional<MeshData> data = Catalogued(id);
    const int index = data ? AddGpuMesh(*data) : kNoMesh;
    if (index != kNoMesh)
        if (const std::optional<MeshData> far = MeshCatalogue::BuildFar(id)) {
            // The coarse mesh gets an index of its own but no name in meshIds, so it is reached
            // only through `far`. The entry is looked up after this call because adding a mesh may
            // move the storage.
            const int farIndex = AddGpuMesh(*far);
            meshes[static_cast<std::size_t>(index)].far = farIndex;
        }
    meshIds.emplace(id, index);
    return index;
}

// Compares the radius in pixels with kFarPixels, multiplied through by the distance so that a mesh
// at the camera's position causes no division by zero. On a screen 1080 high with a 60 degree
// field of view, pixelsPerUnit is 540 / tan(30) = 935; a radius of 0.5 at scale 1 then counts as
// small beyond 0.5 * 935 / 14 = 33 units. The largest axis scale decides, so a stretched mesh
// keeps its detail longer.
bool SceneRenderer::Impl::DrawnSmall(const glm::mat4& model, float radius) const {
    const float scale =
        std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
    const float distance = glm::length(Vec3(model[3]) - viewer);
    return radius * scale * pixelsPerUnit < kFarPixels * distance;
}

void SceneRenderer::Impl::AddMesh(GameObject& object, const MeshRenderer& renderer) {
    const int index = MeshIndex(renderer.mesh);
    if (index == kNoMesh) return;
    const Transform& at = object.transform();
    glm::mat4 model = at.LocalToWorld();
    if (renderer.fitToCollider) model = model * ColliderBox(object);
    const MaterialRef& material = renderer.GetMaterial();
    const Vec4 color = material ? material->color : kDefaultColor;
    const GpuMesh& mesh = meshes[static_cast<std::size_t>(index)];
    const int drawn = mesh.far != kNoMesh && DrawnSmall(model, mesh.radius) ? mesh.far : index;
    const bool onParent = ParentHasMesh(object);
    // Transparency decides first: a see-through topping has to be blended after the opaque meshes,
    // even on a parent.
    auto& groups = color.w < 0.999f ? transparent : onParent ? attached : opaque;
    groups[static_cast<std::size_t>(drawn)].push_back({model, color});

    const Vec3 position = at.Position();
    if (position.y <= kShadowAbove || onParent) return;
    // The radius comes from the full mesh, not the coarse one, so the shadow does not change size
    // when the shape is swapped.
    const Vec3 scale = glm::abs(at.LossyScale());
    const float radius =
        std::clamp(meshes[static_cast<std::size_t>(index)].radius * std::max(scale.x, scale.z), 0.2f, 3.0f);
    // The shadow weakens with height down to a floor: 0.45 * 0.5 = 0.225 at height 5, and 0.09
    // from height 8 up.
    const float strength = 0.45f * std::clamp(1.0f - position.y / 10.0f, 0.2f, 1.0f);
    AddBlob({position.x, position.z, radius * 1.15f, strength});
}

// The pieces of a stack share one shadow: a blob close to one of the last few takes its place, which spares the
// blended overdraw of a hundred discs under the chain.
void SceneRenderer::Impl::AddBlob(const Vec4& blob) {
    // Looks back over at most the last eight blobs, newest first, which bounds the work per
    // object. `first` is 0 while there are no more than that, so the unsigned subtraction cannot
    // wrap.
    const std::size_t first = blobs.size() > kBlobsLookedBack ? blobs.size() - kBlobsLookedBack : 0;
    for (std::size_t i = blobs.size(); i-- > first;) {
        Vec4& near = blobs[i];
        // Here y holds world z. The older blob keeps its centre and takes the larger radius and
        // strength: at the same z, blobs at x 1.0 and 1.2 become one at 1.0, while one at 1.4
        // stays apart.
        if (std::abs(near.x - blob.x) < kSameSpot && std::abs(near.y - blob.y) < kSameSpot) {
            near = {near.x, near.y, std::max(near.z, blob.z), std::max(near.w, blob.w)};
            return;
        }
    }
    blobs.push_back(blob);
}

// Blends the mesh on the CPU for the current weights and uploads the result, with one vertex
// buffer per component since two bodies can have different weights. The stored source stays
// unblended, so each frame starts from the same shape and nothing accumulates.
void SceneRenderer::Impl::AddSkinned(GameObject& object, const SkinnedMesh& skin) {
    auto source = skinSources.find(skin.mesh);
    if (source == skinSources.end()) {
        std::optional<MeshData> data = Catalogued(skin.mesh);
        source = skinSources.emplace(skin.mesh, data ? std::move(*data) : MeshData{}).first;
    }
    if (source->second.vertices.empty()) return;
    std::vector<float> weights;
    for (int i = 0; i < skin.BlendShapeCount(); ++i)
        weights.push_back(skin.GetBlendShapeWeight(i));
    MeshData blended = source->second;
    const std::vector<Vec3> positions = BlendedPositions(blended, weights);
    for (std::size_t i = 0; i < positions.size(); ++i)
        blended.vertices[i].position = positions[i];
    auto mesh = skinMeshes.find(skin.GetHandle());
    if (mesh == skinMeshes.end()) {
        mesh = skinMeshes.emplace(skin.GetHandle(), Upload(blended, GL_DYNAMIC_DRAW)).first;
    } else {
        glBindBuffer(GL_ARRAY_BUFFER, mesh->second.vbo);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(blended.vertices.size() * sizeof(Vertex)),
                        blended.vertices.data());
    }
    const MaterialRef& material = skin.GetMaterial();
    const Vec4 base = material ? material->color : kDefaultColor;
    // The mouth and eyes are a dark shade of the face's colour, so they show on a body of that colour.
    skinned.push_back({skin.GetHandle(), object.transform().LocalToWorld(), Vec4(Vec3(base) * kMouthShade, 1.0f)});
}

// Hands each enabled component to the list or state its kind is drawn from; a component takes the
// first branch that fits. Text under a canvas is left out here, as are images and sliders, because
// AddCanvas draws them with their rectangles.
void SceneRenderer::Impl::CollectObject(GameObject& object, double now) {
    for (const auto& component : object.Components()) {
        if (component->IsDestroyPending() || !component->Enabled()) continue;
        Component* c = component.get();
        if (auto* mesh = dynamic_cast<MeshRenderer*>(c)) {
            AddMesh(object, *mesh);
        } else if (auto* skin = dynamic_cast<SkinnedMesh*>(c)) {
            AddSkinned(object, *skin);
        } else if (auto* trail = dynamic_cast<TrailRenderer*>(c)) {
            Trail& state = trails[trail->GetHandle()];
            state.history.Add(object.transform().Position(), now, trail->time);
            state.seen = true;
        } else if (auto* effect = dynamic_cast<ParticleEffect*>(c)) {
            bursts.Observe(*effect, object.transform().Position(), now);
        } else if (auto* text = dynamic_cast<Text*>(c); text && !Canvas::Of(object) && !text->text.empty()) {
            worldTexts.push_back(text);
        }
    }
}

void SceneRenderer::Impl::AddParticles(double now) {
    if (particleMesh == kNoMesh) particleMesh = AddGpuMesh(ParticleMesh());
    const auto index = static_cast<std::size_t>(particleMesh);
    for (const Burst& burst : bursts.Active())
        for (int i = 0; i < burst.count; ++i)
            if (const std::optional<Particle> p = ParticleAt(burst, i, now))
                transparent[index].push_back(
                    {glm::scale(glm::translate(glm::mat4(1.0f), p->position), Vec3(p->size)), p->color});
}

void SceneRenderer::Impl::AddTrails(const Camera& camera, double now) {
    const Vec3 eye = camera.transform().Position();
    for (auto it = trails.begin(); it != trails.end();) {
        // Only TrailRenderer handles are put into `trails`, which is what makes the static cast
        // valid. A null result, or a trail not met in this frame's visit, erases the entry and its
        // history.
        auto* renderer = static_cast<TrailRenderer*>(World::current->ResolveComponent(it->first));
        if (!it->second.seen || !renderer) {
            it = trails.erase(it);
            continue;
        }
        it->second.seen = false;
        const MaterialRef& material = renderer->GetMaterial();
        trailBatch.Ribbon(it->second.history.Ribbon(now, renderer->time, renderer->width,
                                                    material ? material->color : kDefaultColor, eye));
        ++it;
    }
}

void SceneRenderer::Impl::AddWorldTexts(const Camera& camera) {
    const Quat facing = camera.transform().Rotation();
    for (Text* text : worldTexts) {
        const Transform& at = text->transform();
        const float unit = kWorldTextUnit * std::abs(at.LossyScale().x);
        // The two axes are the camera's right and up, each as long as one font pixel: at scale 1 a
        // label of size 40 is 40 * 0.02 = 0.8 units high.
        const BoxMapping map{at.Position(), facing * Vec3(unit, 0.0f, 0.0f), facing * Vec3(0.0f, unit, 0.0f)};
        AddText(worldBatch, map, *text, 1.0f, Vec2(0.0f));
    }
}

// Adds the canvas's rectangles in the order the component search returns them, which is the
// painting order, since the canvas batches are drawn without a depth test. `toTarget` takes world
// corners to where the batch is drawn: unchanged for a screen canvas, turned to the camera for a
// world one.
void SceneRenderer::Impl::AddCanvas(const Canvas& canvas, const glm::mat4& toTarget, UiBatch& batch, float fontUnit) {
    const RectTransform* root = canvas.GetComponent<RectTransform>();
    const Vec2 canvasSize =
        root ? root->Size() : Vec2(static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    for (RectTransform* rect : canvas.gameObject().GetComponentsInChildren<RectTransform>()) {
        const GameObject& object = rect->gameObject();
        const Vec2 size = rect->Size();
        if (size.x <= 0.0f || size.y <= 0.0f) continue;
        const std::array<Vec3, 4> corners = rect->WorldCorners();
        const auto target = [&](const Vec3& p) { return Vec3(toTarget * Vec4(p, 1.0f)); };
        const Vec3 bottomLeft = target(corners[0]);
        // Corners 0, 1 and 3 serve as bottom left, top left and bottom right. Dividing the edges
        // by the size, which the check above keeps from being zero, gives the step in target space
        // for one unit of the rectangle. Everything below is laid out in those units from the
        // bottom left.
        const BoxMapping map{bottomLeft, (target(corners[3]) - bottomLeft) / size.x,
                             (target(corners[1]) - bottomLeft) / size.y};
        if (const auto* image = object.GetComponent<Image>(); image && image->Enabled())
            AddImage(batch, map, *image, size, CornerRadius(size, canvasSize));
        if (const auto* slider = object.GetComponent<Slider>(); slider && slider->Enabled()) {
            // For a slider of 200 by 20 at a quarter, the track is 8 high and starts at 6, the
            // filled part is 50 wide and the round knob spans 40 to 60. At either end the knob
            // sticks out by half its width.
            const float value = slider->NormalizedValue() * size.x;
            const float track = size.y * 0.4f;
            const float shade = slider->interactable ? 1.0f : kDisabledShade;
            batch.Rectangle(map, {0.0f, (size.y - track) * 0.5f}, {size.x, track}, track * 0.5f,
                            {0.85f * shade, 0.85f * shade, 0.85f * shade, 0.9f});
            batch.Rectangle(map, {0.0f, (size.y - track) * 0.5f}, {value, track}, track * 0.5f,
                            {1.0f * shade, 0.6f * shade, 0.2f * shade, 1.0f});
            batch.Rectangle(map, {value - size.y * 0.5f, 0.0f}, Vec2(size.y), size.y * 0.5f,
                            {shade, shade, shade, 1.0f});
        }
        if (const auto* text = object.GetComponent<Text>(); text && text->Enabled() && !text->text.empty())
            AddText(batch, map, *text, fontUnit, size);
    }
}

// A sprite draws its look; a plain image (or one whose sprite nobody defined) is a rectangle of its colour.
void SceneRenderer::Impl::AddImage(UiBatch& batch, const BoxMapping& map, const Image& image, Vec2 size, float radius) {
    // For a disabled button only the colour is darkened; the alpha stays, so the button does not
    // turn see-through.
    Vec4 color = image.color;
    if (const auto* button = image.GetComponent<Button>(); button && !button->interactable)
        color = Vec4(Vec3(color) * kDisabledShade, color.w);
    const SpriteLook* look = image.sprite.empty() ? nullptr : SpriteCatalogue::Find(image.sprite);
    if (!look) {
        const float fill = image.type == ImageType::Filled ? image.ClampedFill() : 1.0f;
        batch.FilledRectangle(map, Vec2(0.0f), size, radius, color, image.fillMethod, fill);
        return;
    }
    AddSpriteBack(batch, map, image, *look, size, radius, look->backColour * color);
    if (!look->model.empty()) AddThumbnail(batch, map, image, *look, size, color);
    AddSpriteGlyphs(batch, map, *look, size, color);
}

void SceneRenderer::Impl::AddThumbnail(UiBatch& batch, const BoxMapping& map, const Image& image,
                                       const SpriteLook& look, Vec2 size, const Vec4& color) {
    // The callback draws a part with the GL at once, so drawing can happen in the middle of
    // collecting. It relies on the winding and depth function that Draw sets before it calls
    // Collect.
    const auto slot =
        thumbnails->Find(image.sprite, look,
                         [this](const SpriteModelPart& part, const glm::mat4& model, const glm::mat4& viewProjection) {
                             DrawThumbnailPart(part, model, viewProjection);
                         });
    if (!slot) return;
    const float side = std::min(size.x, size.y);
    batch.Picture(map, (size - Vec2(side)) * 0.5f, Vec2(side), slot->uvMin, slot->uvMax, color);
}

// One part of a thumbnail, drawn at once into the thumbnails' framebuffer (bound by the caller).
void SceneRenderer::Impl::DrawThumbnailPart(const SpriteModelPart& part, const glm::mat4& model,
                                            const glm::mat4& viewProjection) {
    const int index = MeshIndex(part.mesh);
    if (index == kNoMesh) return;
    const Instance instance{model, part.colour};
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Reuses the instance buffer for a single instance. The frame's own instances are uploaded
    // later, in DrawMeshes, so nothing is lost.
    glBufferData(GL_ARRAY_BUFFER, sizeof(Instance), &instance, GL_STREAM_DRAW);
    glUseProgram(lit);
    glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 toLight = glm::normalize(Vec3(0.3f, 0.8f, -0.6f));
    glUniform3fv(litToLight, 1, glm::value_ptr(toLight));
    const Vec3 eye(0.0f, 0.0f, -100.0f);
    glUniform3fv(litCamera, 1, glm::value_ptr(eye));
    glUniform2f(litFogRange, kNoFog, kNoFog + 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    const GpuMesh& mesh = meshes[static_cast<std::size_t>(index)];
    glBindVertexArray(mesh.vao);
    SetInstanceAttributes(0);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

// World canvases turn about their origin to face the camera, so counters and pop-ups read from any angle.
void SceneRenderer::Impl::AddCanvases(const Camera* camera) {
    const UiSystem* system = UiSystem::Find();
    if (!system) return;
    for (const Canvas* canvas : system->CanvasesInDrawOrder()) {
        if (canvas->mode == CanvasMode::Screen) {
            AddCanvas(*canvas, glm::mat4(1.0f), screenBatch, system->textScale);
            continue;
        }
        if (!camera) continue;
        const Transform& root = canvas->transform();
        const Quat facing = camera->transform().Rotation();
        const float scale = std::abs(root.LossyScale().x);
        glm::mat4 billboard(1.0f);
        billboard[0] = Vec4(facing * Vec3(scale, 0.0f, 0.0f), 0.0f);
        billboard[1] = Vec4(facing * Vec3(0.0f, scale, 0.0f), 0.0f);
        billboard[2] = Vec4(facing * Vec3(0.0f, 0.0f, scale), 0.0f);
        billboard[3] = Vec4(root.Position(), 1.0f);
        // Read from the right: a world corner goes back into the canvas's own space, then out
        // again through axes that match the camera's, around the same origin. The x scale serves
        // all three axes.
        AddCanvas(*canvas, billboard * glm::inverse(root.LocalToWorld()), worldBatch, kWorldCanvasFontUnit);
    }
}

// Refills the lists from the world for this frame. The order matters: viewer and pixelsPerUnit are
// set before the visit because AddMesh picks the coarse shape with them, EndFrame follows the
// visit because it forgets effects the visit did not observe, and AddParticles comes after it so
// that it does not walk finished bursts.
void SceneRenderer::Impl::Collect(const Camera* camera, double now) {
    for (auto* groups : {&attached, &opaque, &transparent})
        for (auto& group : *groups)
            group.clear();
    blobs.clear();
    skinned.clear();
    viewer = camera ? camera->transform().Position() : Vec3(0.0f);
    // Uses the screen's height, not the scaled target's, so lowering the render scale does not
    // switch meshes to their coarse shape.
    pixelsPerUnit =
        camera ? static_cast<float>(Screen::Height()) * 0.5f / std::tan(glm::radians(camera->fieldOfView) * 0.5f)
               : 0.0f;
    worldTexts.clear();
    trailBatch.Clear();
    worldBatch.Clear();
    screenBatch.Clear();
    World::current->VisitActive([&](GameObject& object) {
        CollectObject(object, now);
        return true;
    });
    bursts.EndFrame(now);
    AddParticles(now);
    if (camera) {
        AddTrails(*camera, now);
        AddWorldTexts(*camera);
    }
    AddCanvases(camera);
    // Added after the canvases, so quads that go to the screen batch lie over the UI.
    if (const ParticlePool* pool = ParticlePool::Find()) {
        const Quat facing = camera ? camera->transform().Rotation() : QuatIdentity();
        AddSparkQuads(*pool, facing * Vec3(1.0f, 0.0f, 0.0f), facing * Vec3(0.0f, 1.0f, 0.0f), trailBatch, screenBatch);
    }
}

// Draws each list that is not empty with one instanced call. `offset` counts instances, not bytes,
// from the start of the uploaded buffer and runs on across calls, so the groups have to be drawn
// in the order DrawMeshes uploaded them.
void SceneRenderer::Impl::DrawGroups(const std::vector<std::vector<Instance>>& groups, std::size_t& offset) {
    for (std::size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].empty()) continue;
        const GpuMesh& mesh = meshes[i];
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // GLES 3.0 has no draw call with a base instance, so the attributes are pointed at the
        // list's first instance instead.
        SetInstanceAttributes(offset * sizeof(Instance));
        const auto count = static_cast<GLsizei>(groups[i].size());
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += mesh.indexCount / 3 * count;
        offset += groups[i].size();
        if (stats.triangles - flushedAt >= kTrianglesPerFlush) {
            glFlush();
            flushedAt = stats.triangles;
        }
    }
}

void SceneRenderer::Impl::DrawMeshes(const glm::mat4& viewProjection, const Camera& camera) {
    const Vec3 eye = camera.transform().Position();
    for (auto* groups : {&attached, &opaque})
        for (auto& group : *groups)
            SortNearFirst(group, eye);
    uploaded.clear();
    // The draws below depend on this order: attached, opaque, transparent, then one instance per
    // skinned mesh. They all advance the same offset, so a change in one place has to be made in
    // the other.
    for (const auto* groups : {&attached, &opaque, &transparent})
        for (const auto& group : *groups)
            uploaded.insert(uploaded.end(), group.begin(), group.end());
    for (const Skinned& skin : skinned)
        uploaded.push_back({skin.model, skin.color});
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uploaded.size() * sizeof(Instance)), uploaded.data(),
                 GL_STREAM_DRAW);

    glUseProgram(lit);
    glUniformMatrix4fv(litViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    const Vec3 toLight = -(QuatFromEuler(kLightEuler) * kVecForward);
    glUniform3fv(litToLight, 1, glm::value_ptr(toLight));
    glUniform3fv(litCamera, 1, glm::value_ptr(eye));
    const Vec3 horizon = HorizonColor(camera.backgroundColor);
    glUniform3fv(litFogColor, 1, glm::value_ptr(horizon));
    if (camera.skyGradient)
        glUniform2f(litFogRange, kFogNear, kFogFar);
    else
        glUniform2f(litFogRange, kNoFog, kNoFog + 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    std::size_t offset = 0;
    DrawGroups(attached, offset);
    DrawGroups(opaque, offset);
    // Behind everything drawn so far, so only the sky's uncovered pixels are shaded.
    if (camera.skyGradient) DrawSky(camera);

    DrawShadows(viewProjection);
    glUseProgram(lit);
    glEnable(GL_BLEND);
    // Transparent meshes are tested against depth but do not write it, so they cannot hide one
    // another or what is drawn after them.
    glDepthMask(GL_FALSE);
    DrawGroups(transparent, offset);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    for (const Skinned& skin : skinned) {
        const GpuMesh& mesh = skinMeshes.at(skin.handle);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        SetInstanceAttributes(offset++ * sizeof(Instance));
        glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr, 1);
        ++stats.drawCalls;
        stats.triangles += mesh.indexCount / 3;
    }
    // DrawUi does not set culling itself, so it has to be off before the batches are drawn; their
    // triangles need not share the meshes' winding.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void SceneRenderer::Impl::DrawSky(const Camera& camera) {
    glUseProgram(sky);
    const Vec3 bottom = HorizonColor(camera.backgroundColor);
    const Vec3 top = Vec3(camera.backgroundColor) * kZenithShade;
    glUniform3fv(skyBottom, 1, glm::value_ptr(bottom));
    glUniform3fv(skyTop, 1, glm::value_ptr(top));
    // Culling and depth writes are turned off for the sky only and restored at the end, as
    // DrawMeshes goes on with both. The depth test stays on, which is what limits the sky to
    // uncovered pixels.
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glBindVertexArray(skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    ++stats.triangles;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// Draws all blobs with one instanced call, flat at kGroundY. It relies on the caller's depth test,
// so meshes in front hide the discs, and writes no depth, so overlapping discs blend instead of
// rejecting each other at the same height.
void SceneRenderer::Impl::DrawShadows(const glm::mat4& viewProjection) {
    if (blobs.empty()) return;
    glUseProgram(shadow);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform1f(shadowGround, kGroundY);
    glBindVertexArray(shadowVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowBlobs);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blobs.size() * sizeof(Vec4)), blobs.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(blobs.size()));
    ++stats.drawCalls;
    stats.triangles += 2 * static_cast<int>(blobs.size());
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Uploads a batch as plain triangles and draws it in one call, so with blending later vertices lie
// over earlier ones. It leaves blending off, depth writes on and the depth test as `depthTest`
// asked.
void SceneRenderer::Impl::DrawUi(UiBatch& batch, const glm::mat4& transform, bool depthTest, bool blend) {
    if (batch.vertices.empty()) return;
    glUseProgram(ui);
    glUniformMatrix4fv(uiTransform, 1, GL_FALSE, glm::value_ptr(transform));
    glUniform1i(uiAtlas, 0);
    glUniform1i(uiPictures, 1);
    // The thumbnails go to unit 1 and the font atlas to unit 0; ending on unit 0 leaves it active
    // for code that binds a texture without choosing a unit.
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, thumbnails->Texture());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlas);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(UiVertex)),
                 batch.vertices.data(), GL_STREAM_DRAW);
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batch.vertices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<int>(batch.vertices.size() / 3);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

// An explicit count is kept, raised to at least 1; only the automatic value looks at the GL's
// renderer name. A software rasteriser gets 1, as extra samples cost it CPU time; anything else,
// including a GL that gives no name, gets the default. The automatic case needs a current context.
int ChooseSamples(int samples) {
    if (samples != kAutomaticSamples) return std::max(samples, 1);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "Software"})
        if (renderer.find(software) != std::string::npos) return 1;
    return kDefaultSamples;
}

SceneRenderer::SceneRenderer(bool glesShaders, int samples) : impl_(std::make_unique<Impl>(glesShaders)) {
    impl_->samples = ChooseSamples(samples);
    if (samples == kAutomaticSamples && impl_->samples == 1)
        Log::Info("Frames without multisampling on the software renderer \"{}\"",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::SetRenderScale(double scale) {
    impl_->renderScale = std::clamp(scale, kLeastRenderScale, 1.0);
}

double SceneRenderer::RenderScale() const {
    return impl_->renderScale;
}

// At 0.75 a frame of 1920 by 1080 gives a scene of 1440 by 810. Rounding could give 0 for a tiny
// frame, hence the least of 1. `width` and `height` change only when the target is bound; on false
// the caller goes on at full size.
bool SceneRenderer::Impl::BeginScaled(int& width, int& height) {
    const int sceneWidth = std::max(1, static_cast<int>(std::lround(width * renderScale)));
    const int sceneHeight = std::max(1, static_cast<int>(std::lround(height * renderScale)));
    if ((sceneWidth == width && sceneHeight == height) || scaledFailed || width <= 0 || height <= 0) return false;
    if (!scaled.Begin(sceneWidth, sceneHeight, 0)) {
        Log::Error("no {}x{} target for the scene: it draws at full size", sceneWidth, sceneHeight);
        scaledFailed = true;
        return false;
    }
    width = sceneWidth;
    height = sceneHeight;
    return true;
}

// Draws into the framebuffer the caller has bound and returns the frame's counts. The targets
// nest: the scaled one is bound first and the multisampled one over it, so the samples are
// resolved into the scaled target before that is stretched over the frame.
RenderStats SceneRenderer::Draw(int width, int height) {
    const auto started = std::chrono::steady_clock::now();
    Impl& r = *impl_;
    r.stats = {};
    r.flushedAt = 0;
    const Camera* camera = Runtime::Exists() ? Camera::Main() : nullptr;
    const Vec4 background = camera ? camera->backgroundColor : kNoCameraBackground;
    int drawWidth = width, drawHeight = height;
    const bool scaled = r.BeginScaled(drawWidth, drawHeight);
    const bool resolve = r.multisample.Begin(drawWidth, drawHeight, r.samples);
    bool finished = false;
    // Resolves the samples and stretches a scaled scene over the frame; the UI drawn after it is at full size.
    const auto finish = [&] {
        // A scaled frame calls this before the canvases and again at the end; the flag makes the
        // second call do nothing.
        if (std::exchange(finished, true)) return;
        if (resolve) r.multisample.End();
        if (!scaled) return;
        r.scaled.End(width, height);
        glViewport(0, 0, width, height);
    };
    glViewport(0, 0, drawWidth, drawHeight);
    // glClear obeys the depth mask, so depth writes must be on or the old depth would stay.
    glDepthMask(GL_TRUE);
    glClearColor(background.x, background.y, background.z, background.w);
#ifdef __EMSCRIPTEN__
    glClearDepthf(1.0f);
#else
    glClearDepth(1.0);
#endif
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (Runtime::Exists()) {
        glFrontFace(GL_CW); // the engine's axes (x right, y up, z forward) turn outward faces clockwise on screen
        // Colour blends as usual, while alpha uses ONE for the source so that an opaque frame
        // stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.25 + 0.5 =
        // 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glDepthFunc(GL_LESS);
        r.Collect(camera, Time::NowPrecise());
        const glm::mat4 screen = glm::ortho(0.0f, static_cast<float>(Screen::Width()), 0.0f,
                                            static_cast<float>(Screen::Height()), -1000.0f, 1000.0f);
        const glm::mat4 viewProjection =
            camera ? camera->ProjectionMatrix() * camera->WorldToCameraMatrix() : glm::mat4(1.0f);
        if (camera) {
            r.DrawMeshes(viewProjection, *camera);
            // Trails are tested against the meshes' depth, so they are drawn before the scene's
            // target is left.
            r.DrawUi(r.trailBatch, viewProjection, true);
        }
        // Canvases in the world draw without the depth test, so they can wait for the full-size frame and stay
        // as sharp as the screen's.
        if (scaled) finish();
        if (camera) r.DrawUi(r.worldBatch, viewProjection, false);
        r.DrawUi(r.screenBatch, screen, false);
        glEnable(GL_DEPTH_TEST);
    }
    // Without scaling the samples are resolved only here, after the canvases. With no runtime this
    // is also what copies the cleared scaled target to the frame.
    finish();
    r.stats.cpuMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
    return r.stats;
}

// Reads the framebuffer that is bound now as tightly packed RGBA with the top row first, the
// layout WritePng takes. A width or height of zero returns an empty vector without reading from
// the GL.
std::vector<unsigned char> SceneRenderer::ReadPixels(int width, int height) const {
    const auto rowBytes = static_cast<std::size_t>(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * static_cast<std::size_t>(height));
    if (pixels.empty()) return pixels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows run bottom up.
    std::vector<unsigned char> row(rowBytes);
    // Swaps rows from both ends inwards: at height 5 it swaps 0 with 4 and 1 with 3, and row 2
    // stays in place.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* top = pixels.data() + static_cast<std::size_t>(y) * rowBytes;
        unsigned char* bottom = pixels.data() + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::copy(top, top + rowBytes, row.begin());
        std::copy(bottom, bottom + rowBytes, top);
        std::copy(row.begin(), row.end(), bottom);
    }
    return pixels;
}

} // namespace render
