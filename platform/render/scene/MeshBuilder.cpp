/*
 * Appends boxes and diamonds as indexed triangles to one growing mesh. Each shape works out its
 * corners and flat normals and passes them through AddVertex, which also widens the bounds, then
 * adds indices counted from the vertices already there. Take hands the result over and leaves the
 * builder empty for the next mesh.
 */
#include "platform/render/scene/MeshBuilder.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace platform::render::scene {

using engine::Vector3;

void MeshBuilder::AddVertex(const Vector3& p, const Vector3& n, float u, float v,
                            const engine::Color& color) {
    // The first vertex seeds both bounds; starting from zero would stretch the box to the origin
    // for a mesh that lies away from it.
    if (data_.vertices.empty()) {
        data_.boundsMin = p;
        data_.boundsMax = p;
    }
    data_.boundsMin = {std::min(data_.boundsMin.x, p.x), std::min(data_.boundsMin.y, p.y),
                       std::min(data_.boundsMin.z, p.z)};
    data_.boundsMax = {std::max(data_.boundsMax.x, p.x), std::max(data_.boundsMax.y, p.y),
                       std::max(data_.boundsMax.z, p.z)};
    SceneVertex vertex;
    vertex.position[0] = p.x;
    vertex.position[1] = p.y;
    vertex.position[2] = p.z;
    vertex.normal[0] = n.x;
    vertex.normal[1] = n.y;
    vertex.normal[2] = n.z;
    vertex.uv[0] = u;
    vertex.uv[1] = v;
    vertex.color[0] = color.r;
    vertex.color[1] = color.g;
    vertex.color[2] = color.b;
    vertex.color[3] = color.a;
    data_.vertices.push_back(vertex);
}

void MeshBuilder::AddBox(const Matrix4& t, const engine::Color& color, float uvScale) {
    // Each face: its normal and two edge directions in the unit box.
    struct Face {
        Vector3 normal, u, v;
    };
    // The order of u and v matters: v cross u gives the outward normal on each row, as in the
    // first, where (0,1,0) x (0,0,1) = (1,0,0).
    static constexpr Face kFaces[6] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}},  {{-1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, 0, 1}, {-1, 0, 0}, {0, 1, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}},
    };
    const Vector3 origin = t.TransformPoint({0, 0, 0});
    for (const Face& face : kFaces) {
        const Vector3 center = t.TransformPoint(face.normal * 0.5f);
        // Subtracting the moved origin removes the translation and leaves half an edge of the
        // placed face, with rotation and scale in it.
        const Vector3 du = t.TransformPoint(face.u * 0.5f) - origin;
        const Vector3 dv = t.TransformPoint(face.v * 0.5f) - origin;
        const Vector3 normal = Vector3::Cross(dv, du).normalized();
        // The half edge is doubled to the full length: a side 6 long with a uvScale of 3 runs from
        // 0 to 2, two repeats. A uvScale of 0 stretches the texture once over the face.
        const float uSpan = uvScale > 0.0f ? du.magnitude() * 2.0f / uvScale : 1.0f;
        const float vSpan = uvScale > 0.0f ? dv.magnitude() * 2.0f / uvScale : 1.0f;
        // Faces share no vertices, since each needs its own normal and texture coordinates; a box
        // adds 24 vertices and 36 indices. The base must be read before the four are added.
        const auto first = static_cast<std::uint32_t>(data_.vertices.size());
        AddVertex(center - du - dv, normal, 0.0f, 0.0f, color);
        AddVertex(center + du - dv, normal, uSpan, 0.0f, color);
        AddVertex(center + du + dv, normal, uSpan, vSpan, color);
        AddVertex(center - du + dv, normal, 0.0f, vSpan, color);
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) {
            data_.indices.push_back(first + i);
        }
    }
}

void MeshBuilder::AddDiamond(const Vector3& c, float r, const engine::Color& color) {
    const Vector3 top = c + Vector3{0, r, 0};
    const Vector3 bottom = c - Vector3{0, r, 0};
    // The waist reaches only 0.6 of the radius, so a radius of 0.5 gives a solid 1 high and 0.6
    // across.
    const Vector3 ring[4] = {c + Vector3{r * 0.6f, 0, 0}, c + Vector3{0, 0, r * 0.6f},
                             c - Vector3{r * 0.6f, 0, 0}, c - Vector3{0, 0, r * 0.6f}};
    for (int i = 0; i < 4; ++i) {
        const Vector3& a = ring[i];
        const Vector3& b = ring[(i + 1) % 4];
        for (const Vector3& apex : {top, bottom}) {
            const Vector3 normal = Vector3::Cross(b - a, apex - a).normalized();
            // The cross product points inward for the top apex and outward for the bottom one, so
            // the normal is checked against the direction from the centre to the middle of the
            // face and flipped if they disagree.
            const Vector3 outward = Vector3::Dot(normal, (a + b + apex) * (1.0f / 3.0f) - c) < 0.0f
                                        ? normal * -1.0f
                                        : normal;
            const auto first = static_cast<std::uint32_t>(data_.vertices.size());
            AddVertex(a, outward, 0.0f, 0.0f, color);
            AddVertex(b, outward, 1.0f, 0.0f, color);
            AddVertex(apex, outward, 0.5f, 1.0f, color);
            for (std::uint32_t k : {0u, 1u, 2u}) {
                data_.indices.push_back(first + k);
            }
        }
    }
}

MeshData MeshBuilder::Take() {
    MeshData out = std::move(data_);
    // Emptying the vertices also makes the next AddVertex seed the bounds afresh instead of
    // widening the old ones.
    data_ = {};
    return out;
}

}  // namespace platform::render::scene
