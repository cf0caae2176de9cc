/*
 * Finds the main camera and maps points between the screen and the world through it. Both
 * conversions look the camera up again at each call, so a switched camera counts at once. Without
 * one they use a view 10 units high centred on the world's origin.
 */
#include "platform/view.h"

#include "platform/scene_tree.h"

namespace platform {

NodeRef View::main_camera() const {
    const Node* best = nullptr;
    for (NodeRef ref : tree_.nodes_with(PartKind::Camera)) {
        const Node* n = tree_.resolve(ref);
        if (n && n->camera && n->camera->main && n->active_in_hierarchy() && (!best || n->serial() < best->serial()))
            best = n;
    }
    return best ? best->self() : NodeRef{};
}

float View::camera_aspect() const {
    Node* cam = main_camera().get();
    if (cam && cam->camera->aspect) return *cam->camera->aspect;
    return screen_.height > 0 ? static_cast<float>(screen_.width) / static_cast<float>(screen_.height) : 1.0f;
}

Vec3 View::screen_to_world(Vec2 px) const {
    Node* cam = main_camera().get();
    Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    float h = (cam ? cam->camera->ortho_size : 5.0f) * 2, w = h * camera_aspect();
    // Pixel y grows downwards and world y upwards. With an ortho_size of 5 and an aspect of 0.5
    // the view is 5 x 10, so the top right pixel corner lies at c + (2.5, 5).
    return {c.x + (px.x / static_cast<float>(screen_.width) - 0.5f) * w,
            c.y + (0.5f - px.y / static_cast<float>(screen_.height)) * h, 0};
}

Vec2 View::world_to_screen(Vec3 p) const {
    Node* cam = main_camera().get();
    Vec2 c = cam ? cam->world_position().xy() : Vec2{};
    float h = (cam ? cam->camera->ortho_size : 5.0f) * 2, w = h * camera_aspect();
    return {((p.x - c.x) / w + 0.5f) * static_cast<float>(screen_.width),
            (0.5f - (p.y - c.y) / h) * static_cast<float>(screen_.height)};
}

}  // namespace platform
