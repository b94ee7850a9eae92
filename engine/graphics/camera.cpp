/*
 * Keeps each Camera's projection, axes and position, turns them into view and view-projection
 * matrices, and publishes the applied camera in the shared g_view that the free functions and the
 * culling read. The order is: set a projection, place and turn the axes, call CameraUpdateView to
 * rebuild view and viewProjection, then call CameraApply. CameraApply passes the matrices to the
 * device when there is one, copies them into g_view and rebuilds its frustum. Culling treats boxes
 * and the frustum alike as eight corners and six planes, and CheckBoxInFrustum compares them first
 * by the signs of the corners, then by crossings of edges and faces. Cameras made by CreateCamera
 * stay in g_cameras until DestroyCamera releases them.
 */
#include "engine/graphics/camera.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/core/angle.h"
#include "engine/core/light.h"
#include "engine/core/radians.h"
#include "engine/graphics/device.h"

namespace gfx = platform::gfx;

// In corner i, bit 1 selects max x, bit 2 max y and bit 4 max z (see CornersFromBox). Each row
// lists one face's four corners in order around it: z min, z max, x min, x max, y max, y min.
const u8 kCullBoxFaceCorners[6][4] = {
    {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2}, {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 4, 5, 1},
};
// Each pair of corners differs in exactly one bit, so these are the twelve edges of the box.
const u8 kCullBoxEdges[12][2] = {
    {0, 1}, {2, 3}, {0, 2}, {1, 3}, {4, 5}, {6, 7}, {4, 6}, {5, 7}, {0, 4}, {2, 6}, {1, 5}, {3, 7},
};

namespace {

// The corner triples each plane is built through, in plane order.
constexpr u8 kPlaneCorners[6][3] = {
    {0, 1, 2}, {6, 7, 5}, {2, 6, 4}, {7, 3, 5}, {2, 3, 6}, {1, 0, 4},
};

ResourceList g_cameras;
// Matrices, eye and frustum of the last CameraApply; all zero until then and again after
// ResetCurrentViewState.
CurrentViewState g_view;
ModelPlacementReader g_modelReader;

void ZeroMatrix(Matrix* m) { std::memset(m->m, 0, sizeof m->m); }

void ZeroViewState(CurrentViewState* state) {
    ZeroMatrix(&state->viewProjection);
    ZeroMatrix(&state->view);
    ZeroMatrix(&state->projection);
    state->eye = Vector3{};
    state->frustum = CullBox{};
}

// The constructor runs during static initialization, after g_view above, so g_view starts out
// zeroed.
struct ViewStateZeroAtStart {
    ViewStateZeroAtStart() { ZeroViewState(&g_view); }
} g_viewStateZeroAtStart;

// Plane k passes through three corners of face k, so planes[k] pairs with kCullBoxFaceCorners[k]:
// plane 0, through corners 0, 1 and 2, is the z-min face.
void PlanesFromCorners(const Vector3 corners[8], Plane planes[6]) {
    for (int k = 0; k < 6; ++k) {
        PlaneFromPoints(&planes[k], &corners[kPlaneCorners[k][0]], &corners[kPlaneCorners[k][1]],
                        &corners[kPlaneCorners[k][2]]);
    }
}

// For example, corner 5 (bits 1 and 4 set) is (max x, min y, max z).
void CornersFromBox(const Vector3* min, const Vector3* max, Vector3 corners[8]) {
    for (int i = 0; i < 8; ++i) {
        corners[i].x = (i & 1) ? max->x : min->x;
        corners[i].y = (i & 2) ? max->y : min->y;
        corners[i].z = (i & 4) ? max->z : min->z;
    }
}

gfx::D3DMATRIX ToDevice(const Matrix& m) {
    gfx::D3DMATRIX out;
    std::memcpy(out.m, m.m, sizeof out.m);
    return out;
}

// s(p0, p1, p) of the projected face test.
f32 Side(f32 x0, f32 y0, f32 x1, f32 y1, f32 x, f32 y) { return (x1 - x0) * (y - y0) - (y1 - y0) * (x - x0); }

}  // namespace

const CurrentViewState& GetCurrentViewState() { return g_view; }
void ResetCurrentViewState() { ZeroViewState(&g_view); }
ModelPlacementReader& CameraModelReader() { return g_modelReader; }

// ---- Camera ----------------------------------------------------------------------

Camera::Camera() = default;
Camera::~Camera() = default;

void Camera::CameraSetPerspective(f32 fovDegrees, f32 nearPlane, f32 farPlane, f32 aspectRatio) {
    // An aspect of 0 means the viewport's width divided by its height.
    if (aspectRatio == 0.0f) {
        gfx::RECT viewport;
        GetViewportRect(&viewport);
        aspectRatio =
            static_cast<f32>(viewport.right - viewport.left) / static_cast<f32>(viewport.bottom - viewport.top);
    }
    // Degrees to radians: 90 degrees gives about 1.5708, and c below is then 1, the cotangent of
    // half the angle.
    fov = fovDegrees * kTwoPi * 0.0027777778f;
    nearZ = nearPlane;
    farZ = farPlane;
    aspect = aspectRatio;
    const f32 h = fov * 0.5f;
    const f32 c = std::cos(h) / std::sin(h);
    const f32 q = farPlane / (farPlane - nearPlane);
    // After the divide by z, depth maps to 0 at the near plane and 1 at the far plane. With near 1
    // and far 101, q is 1.01, and z = 101 gives (1.01 * 101 - 1.01) / 101 = 1.
    const f32 rows[16] = {c / aspectRatio, 0, 0, 0, 0, c, 0, 0, 0, 0, q, 1, 0, 0, -q * nearPlane, 0};
    // Only the projection changes; view and viewProjection keep their old values until
    // CameraUpdateView or CameraSetView runs.
    MatrixSet(&projection, rows);
}

void Camera::CameraSetOrtho(f32 width, f32 height, f32 nearPlane, f32 farPlane) {
    MatrixOrthoLH(&projection, width, height, nearPlane, farPlane);
    aspect = width / height;
    nearZ = nearPlane;
    farZ = farPlane;
    fov = 1.0f;
}

Matrix* Camera::CameraGetViewProjection(Matrix* out) {
    *out = viewProjection;
    return out;
}

Matrix* Camera::CameraGetView(Matrix* out) {
    *out = view;
    return out;
}

Matrix* Camera::CameraGetProjection(Matrix* out) {
    *out = projection;
    return out;
}

void Camera::CameraResetAxes() {
    front = Vector3{0.0f, 0.0f, 1.0f};
    up = Vector3{0.0f, 1.0f, 0.0f};
    right = Vector3{1.0f, 0.0f, 0.0f};
    position = Vector3{};
}

void Camera::CameraUpdateView() {
    // The axes are normalized in place, so the stored axes change too; nothing here makes them
    // perpendicular to each other again.
    Vector3Normalize(&right);
    Vector3Normalize(&up);
    Vector3Normalize(&front);
    // The axes are the columns, and the last row holds minus the position along each axis. With
    // perpendicular axes, the camera position therefore maps to the origin and position + front
    // maps to (0, 0, 1).
    const f32 rows[16] = {
        // clang-format off
        right.x, up.x, front.x, 0,
        right.y, up.y, front.y, 0,
        right.z, up.z, front.z, 0,
        -Vector3Dot(&position, &right), -Vector3Dot(&position, &up), -Vector3Dot(&position, &front), 1,
        // clang-format on
    };
    MatrixSet(&view, rows);
    // Row-vector order: a point is multiplied by the view first, then by the projection.
    MatrixMultiply(&viewProjection, &view, &projection);
}

// These calls only turn the axes; the view stays stale until CameraUpdateView.
void Camera::CameraYaw(u16 angle) { CameraRotateY(angle); }
void Camera::CameraPitch(u16 angle) { CameraRotateX(angle); }
void Camera::CameraRoll(u16 angle) { CameraRotateZ(angle); }

void Camera::CameraRotateX(u16 angle) { AxesRotate(&right, &up, &front, MatrixRotationX, angle); }

void Camera::CameraRotateY(u16 angle) { AxesRotate(&right, &up, &front, MatrixRotationY, angle); }

void Camera::CameraRotateZ(u16 angle) { AxesRotate(&right, &up, &front, MatrixRotationZ, angle); }

void Camera::CameraMove(f32 dx, f32 dy, f32 dz) {
    // The offset is in world space, not along the camera's axes.
    position.x += dx;
    position.y += dy;
    position.z += dz;
}

void Camera::CameraLookAt(const Vector3* eye, const Vector3* target, const Vector3* upVector) {
    AxesLookAt(&right, &up, &front, eye, target, upVector);
    position = *eye;
}

void Camera::CameraLookFromLight(u32 lightIndex) {
    GetLightPosition(lightIndex, &position);
    GetLightDirection(lightIndex, &front);
    Vector3 f = front;
    Vector3Normalize(&f);
    Vector3 u{0.0f, 1.0f, 0.0f};
    // Looking straight up or down makes the default up parallel to front, and the cross products
    // would be zero, so up becomes a z axis signed against the look direction. Only an exactly
    // vertical vector takes this branch.
    if (f.x == 0.0f && f.z == 0.0f && (f.y == 1.0f || f.y == -1.0f)) u = Vector3{0.0f, 0.0f, -f.y};
    Vector3 r;
    // Right, then up, are rebuilt from cross products so that the three axes are perpendicular.
    Vector3Cross(&r, &f, &u);
    Vector3Normalize(&r);
    Vector3Cross(&u, &f, &r);
    Vector3Normalize(&u);
    front = f;
    up = u;
    right = r;
}

void Camera::CameraSetFromModel(Model* model) {
    // Does nothing until a reader has been installed through CameraModelReader.
    if (!model || !g_modelReader.read) return;
    g_modelReader.read(model, &position, &front, &up, &right);
}

Vector3* Camera::CameraGetFront(Vector3* out) {
    *out = front;
    return out;
}

Vector3* Camera::CameraGetUp(Vector3* out) {
    *out = up;
    return out;
}

Vector3* Camera::CameraGetRight(Vector3* out) {
    *out = right;
    return out;
}

Vector3* Camera::CameraGetPosition(Vector3* out) {
    *out = position;
    return out;
}

void Camera::CameraSetView(const Matrix* m) {
    // Sets the view matrix directly; the axes and position stay as they were, so a later
    // CameraUpdateView replaces this matrix.
    view = *m;
    MatrixMultiply(&viewProjection, &view, &projection);
}

void Camera::CameraApply() {
    // Without a device only this step is skipped; g_view is still updated, so the getters and the
    // culling work headless.
    if (gfx::Direct3DDevice8* device = GetDirect3DDevice()) {
        const gfx::D3DMATRIX v = ToDevice(view);
        const gfx::D3DMATRIX p = ToDevice(projection);
        device->SetTransform(gfx::D3DTS_VIEW, &v);
        device->SetTransform(gfx::D3DTS_PROJECTION, &p);
    }
    g_view.view = view;
    g_view.projection = projection;
    g_view.viewProjection = viewProjection;
    g_view.eye = position;
    UpdateFrustum(&g_view.viewProjection, &g_view.frustum);
}

// ---- Manager ---------------------------------------------------------------------

i32 InitializeCamera() {
    // Resets the list's pointers without releasing anything that was in it.
    ResourceListClear(&g_cameras);
    DeviceHooks().applyCameraTransform = ApplyCameraTransform;
    return 1;
}

void DestroyCamera() {
    ResourceListReleaseAll(&g_cameras);
    // Clears the hook only while it is still this file's, so a hook installed by other code is
    // kept.
    if (DeviceHooks().applyCameraTransform == ApplyCameraTransform) DeviceHooks().applyCameraTransform = nullptr;
}

Camera* CreateCamera() {
    // A failed allocation returns null instead of throwing. The camera joins g_cameras, and
    // releasing that list frees it.
    Camera* camera = new (std::nothrow) Camera();
    if (!camera) return nullptr;
    ResourceListPushBack(&g_cameras, camera);
    return camera;
}

const ResourceList& CameraList() { return g_cameras; }

// Applies the matrices of the last applied camera, taken from g_view rather than from any Camera
// object.
void ApplyCameraTransform() {
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (!device) return;
    const gfx::D3DMATRIX v = ToDevice(g_view.view);
    const gfx::D3DMATRIX p = ToDevice(g_view.projection);
    device->SetTransform(gfx::D3DTS_VIEW, &v);
    device->SetTransform(gfx::D3DTS_PROJECTION, &p);
}

Matrix* GetViewProjectionMatrix(Matrix* out) {
    *out = g_view.viewProjection;
    return out;
}

Matrix* GetViewMatrix(Matrix* out) {
    *out = g_view.view;
    return out;
}

Vector3* GetCameraPosition(Vector3* out) {
    *out = g_view.eye;
    return out;
}

bool IsBoxVisible(const Vector3 corners[8], const Plane planes[6]) {
    const i32 result = CheckBoxInFrustum(corners, planes, g_view.frustum.corners, g_view.frustum.planes);
    // A result of 0 means a box corner lies on the non-negative side of all six frustum planes; 2
    // means the shapes cross or the box holds the frustum. Results 1 and 3 are culled.
    return result == 0 || result == 2;
}

// ---- Geometry -------------------------------------------------------------------

void BuildCullBox(const Vector3* min, const Vector3* max, Vector3 outCorners[8], Plane outPlanes[6],
                  const Matrix* world) {
    Vector3 corners[8];
    CornersFromBox(min, max, corners);
    // The corners are transformed first and the planes are built from the transformed corners, so
    // corners and planes share the kCullBoxFaceCorners face order.
    for (int i = 0; i < 8; ++i) Vector3TransformCoordProject(&outCorners[i], &corners[i], world);
    PlanesFromCorners(outCorners, outPlanes);
}

void UpdateFrustum(const Matrix* viewProjection, CullBox* out) {
    Matrix inverse;
    // The inverse maps the clip box (x and y from -1 to 1, z from 0 to 1) back to the frustum's
    // world corners, so corner 0 lies on the near plane.
    MatrixInverse(&inverse, nullptr, viewProjection);
    const Vector3 min{-1.0f, -1.0f, 0.0f};
    const Vector3 max{1.0f, 1.0f, 1.0f};
    Vector3 corners[8];
    CornersFromBox(&min, &max, corners);
    for (int i = 0; i < 8; ++i) Vector3TransformCoordProject(&out->corners[i], &corners[i], &inverse);
    PlanesFromCorners(out->corners, out->planes);
}

i32 CheckBoxInFrustum(const Vector3 boxCorners[8], const Plane boxPlanes[6], const Vector3 frustumCorners[8],
                      const Plane frustumPlanes[6]) {
    // One bit per frustum plane; bit k stays set only while every corner checked so far is on the
    // negative side of plane k.
    u32 all = 0x3F;
    for (int i = 0; i < 8; ++i) {
        u32 mask = 0;
        for (int k = 0; k < 6; ++k) {
            if (PlaneDotCoord(&frustumPlanes[k], &boxCorners[i]) < 0.0f) mask |= 1u << k;
        }
        if (mask == 0) return 0;
        all &= mask;
    }
    // All eight corners are behind the same plane, so the box is wholly outside it.
    if (all != 0) return 1;
    // Corners alone cannot settle a box that straddles planes, so the edges of each shape are
    // tested against the faces of the other.
    for (const auto& e : kCullBoxEdges) {
        const Vector3 edge[2] = {frustumCorners[e[0]], frustumCorners[e[1]]};
        for (int face = 0; face < 6; ++face) {
            const Vector3 corners[4] = {
                boxCorners[kCullBoxFaceCorners[face][0]], boxCorners[kCullBoxFaceCorners[face][1]],
                boxCorners[kCullBoxFaceCorners[face][2]], boxCorners[kCullBoxFaceCorners[face][3]]};
            if (EdgeIntersectsFace(edge, corners, &boxPlanes[face])) return 2;
        }
    }
    for (const auto& e : kCullBoxEdges) {
        const Vector3 edge[2] = {boxCorners[e[0]], boxCorners[e[1]]};
        for (int face = 0; face < 6; ++face) {
            const Vector3 corners[4] = {
                frustumCorners[kCullBoxFaceCorners[face][0]], frustumCorners[kCullBoxFaceCorners[face][1]],
                frustumCorners[kCullBoxFaceCorners[face][2]], frustumCorners[kCullBoxFaceCorners[face][3]]};
            if (EdgeIntersectsFace(edge, corners, &frustumPlanes[face])) return 2;
        }
    }
    // With no crossing, either the frustum lies inside the box or the two are apart. Frustum
    // corner 0 on the negative side of any box plane means they are apart.
    for (int k = 0; k < 6; ++k) {
        if (PlaneDotCoord(&boxPlanes[k], &frustumCorners[0]) < 0.0f) return 3;
    }
    return 2;
}

bool EdgeIntersectsFace(const Vector3 edge[2], const Vector3 face[4], const Plane* plane) {
    const f32 d1 = PlaneDotCoord(plane, &edge[0]);
    const f32 d2 = PlaneDotCoord(plane, &edge[1]);
    // Both ends strictly on the same side means no crossing; an end lying on the plane goes on to
    // the test below.
    if ((d1 > 0.0f && d2 > 0.0f) || (d1 < 0.0f && d2 < 0.0f)) return false;
    Vector3 hit;
    if (!PlaneIntersectLine(&hit, plane, &edge[0], &edge[1])) return false;
    // Dropping the coordinate with the largest normal component keeps the projected face from
    // collapsing. A face in the plane z = 5 has its normal along z, so x and y are kept. Ties
    // between the largest components go to z.
    const f32 a = std::fabs(plane->a), b = std::fabs(plane->b), c = std::fabs(plane->c);
    int axis = 2;  // the coordinate dropped
    if (a > b && a > c) {
        axis = 0;
    } else if (b > a && b > c) {
        axis = 1;
    }
    auto project = [axis](const Vector3& v, f32* x, f32* y) {
        if (axis == 0) {
            *x = v.y;
            *y = v.z;
        } else if (axis == 1) {
            *x = v.x;
            *y = v.z;
        } else {
            *x = v.x;
            *y = v.y;
        }
    };
    f32 fx[4], fy[4], px, py;
    for (int i = 0; i < 4; ++i) project(face[i], &fx[i], &fy[i]);
    project(hit, &px, &py);
    // The face's winding, taken from its first three corners, decides which side is inside, so
    // either corner order works.
    const bool clockwise = Side(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2]) < 0.0f;
    for (int i = 0; i < 4; ++i) {
        const int n = (i + 1) & 3;
        if ((Side(fx[i], fy[i], fx[n], fy[n], px, py) > 0.0f) == clockwise) return false;
    }
    return true;
}

Vector3* UnprojectScreenPoint(Vector3* out, const Vector3* screen) {
    const gfx::D3DVIEWPORT8& viewport = GraphicsDeviceInfo().viewport;
    const f32 width = static_cast<f32>(viewport.Width);
    const f32 height = static_cast<f32>(viewport.Height);
    Matrix v;
    // Viewport matrix: x from -1..1 to 0..width and y from 1..-1 to 0..height, flipped so that
    // rows grow down the screen. For example, x = -1 gives -width/2 + width/2 = 0.
    MatrixSetAt(&v, 1, 1, width * 0.5f);
    MatrixSetAt(&v, 2, 2, -(height * 0.5f));
    MatrixSetAt(&v, 4, 1, width * 0.5f);
    MatrixSetAt(&v, 4, 2, height * 0.5f);
    Matrix m;
    MatrixMultiply(&m, &g_view.viewProjection, &v);
    Matrix inverse;
    // Inverting viewProjection times the viewport maps a screen point with depth z back to world
    // space; with the perspective built above, z = 0 lands on the near plane and z = 1 on the far
    // plane.
    MatrixInverse(&inverse, nullptr, &m);
    Vector3TransformCoord(out, screen, &inverse);
    return out;
}

bool RayHitsBox(const Matrix* world, const Vector3* min, const Vector3* max, const Vector3* origin,
                const Vector3* direction) {
    // The translation row of the world matrix is taken off both vectors before the upper 3x3 part
    // of world is applied to them.
    const Vector3 t{MatrixGet(world, 4, 1), MatrixGet(world, 4, 2), MatrixGet(world, 4, 3)};
    Vector3 o = *origin - t;
    Vector3 v = *direction - t;
    Vector3TransformNormal(&o, &o, world);
    Vector3TransformNormal(&v, &v, world);
    return BoxBoundProbe(min, max, &o, &v);
}
