#include "render/Shaders.h"

namespace render::shaders {

std::string WithVersion(const char* body, bool gles) {
    return std::string(gles ? "#version 300 es\nprecision highp float;\n" : "#version 330 core\n") + body;
}

// Instanced meshes: a model matrix and a colour per instance, and paint per vertex shown over that colour.
const char* const kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec4 aColor;
layout(location = 7) in vec4 aPaint;
uniform mat4 uViewProjection;
uniform vec3 uCameraPosition;
out vec3 vNormal;
out vec3 vToEye;
out vec4 vColor;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    vToEye = uCameraPosition - world.xyz; // linear across a triangle, so interpolated exactly
    // The cofactors of the model's 3x3 part: the inverse transpose up to a scale the fragment's normalize removes.
    mat3 m = mat3(model);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactors * aNormal * sign(dot(m[0], cofactors[0]));
    vColor = vec4(mix(aColor.rgb, aPaint.rgb, aPaint.a), aColor.a);
    gl_Position = uViewProjection * world;
}
)";

// One directional light wrapped softly round the shape, an ambient floor, a rim light at grazing angles, and
// fog towards the horizon's colour far away.
const char* const kLitFragment = R"(
in vec3 vNormal;
in vec3 vToEye;
in vec4 vColor;
uniform vec3 uToLight;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
layout(location = 0) out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    // One inverse square root gives both the distance and the direction to the eye.
    float eyeSquared = dot(vToEye, vToEye);
    float toEyeScale = inversesqrt(eyeSquared);
    float facing = dot(n, uToLight);
    float light = max(facing, 0.0);
    float wrapped = 0.5 + 0.5 * facing;
    float grazing = 1.0 - max(dot(n, vToEye) * toEyeScale, 0.0);
    float rim = grazing * grazing * grazing;
    vec3 shade = vColor.rgb * (0.42 + 0.2 * wrapped + 0.5 * light) + vec3(0.3 * rim);
    float fog = smoothstep(uFogRange.x, uFogRange.y, eyeSquared * toEyeScale);
    fragColor = vec4(mix(min(shade, vec3(1.0)), uFogColor, fog), vColor.a);
}
)";

// A soft dark disc on the ground: (x, z, radius, strength) per instance.
const char* const kShadowVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aBlob;
uniform mat4 uViewProjection;
uniform float uGroundY;
out vec2 vCorner;
out float vStrength;
void main() {
    vCorner = aCorner;
    vStrength = aBlob.w;
    vec3 world = vec3(aBlob.x + aCorner.x * aBlob.z, uGroundY, aBlob.y + aCorner.y * aBlob.z);
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* const kShadowFragment = R"(
in vec2 vCorner;
in float vStrength;
layout(location = 0) out vec4 fragColor;
void main() {
    float fade = 1.0 - smoothstep(0.35, 1.0, length(vCorner));
    fragColor = vec4(0.0, 0.0, 0.0, fade * vStrength);
}
)";

// The sky: one triangle over the whole screen from the vertex ids alone, at the far end of the depth range, its
// colour running from the horizon's at the bottom of the screen to the zenith's at the top. Drawn behind the
// opaque meshes, it shades only the pixels they left, with no more work a pixel than its colour.
const char* const kSkyVertex = R"(
uniform vec3 uBottom;
uniform vec3 uTop;
out vec3 vColor;
void main() {
    vec2 corner = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    vColor = mix(uBottom, uTop, corner.y * 0.5 + 0.5);
    gl_Position = vec4(corner, 0.9999, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vColor;
layout(location = 0) out vec4 fragColor;
void main() {
    fragColor = vec4(vColor, 1.0);
}
)";

// UI and ribbons: a position, the point in its rectangle (for rounded corners), the rectangle's half size and
// corner radius, a colour, and for a glyph its atlas point and the distance value at its drawn edge (an outline
// pass draws the same glyphs out to a lower value); a third text value of -1 samples the pictures instead.
const char* const kUiVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec3 aShape;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec3 aText;
uniform mat4 uTransform;
out vec2 vLocal;
out vec3 vShape;
out vec4 vColor;
out vec3 vText;
void main() {
    vLocal = aLocal;
    vShape = aShape;
    vColor = aColor;
    vText = aText;
    gl_Position = uTransform * vec4(aPosition, 1.0);
}
)";

const char* const kUiFragment = R"(
in vec2 vLocal;
in vec3 vShape;
in vec4 vColor;
in vec3 vText;
uniform sampler2D uAtlas;
uniform sampler2D uPictures;
layout(location = 0) out vec4 fragColor;
void main() {
    float coverage = 1.0;
    if (vText.z < 0.0) {
        fragColor = texture(uPictures, vText.xy) * vColor;
        return;
    }
    if (vText.z > 0.0) {
        float distance = texture(uAtlas, vText.xy).r;
        float width = max(fwidth(distance) * 0.7, 0.001);
        coverage = smoothstep(vText.z - width, vText.z + width, distance);
    } else if (vShape.z > 0.0) {
        vec2 q = abs(vLocal) - (vShape.xy - vec2(vShape.z));
        float outside = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        coverage = clamp(0.5 - outside / max(fwidth(outside), 0.0001), 0.0, 1.0);
    }
    fragColor = vec4(vColor.rgb, vColor.a * coverage);
}
)";

} // namespace render::shaders
