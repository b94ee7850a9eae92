/*
 * Keeps one resource list for each kind of drawable (scenes, sprites, list sprites, fonts, font
 * sprites, font effects, sheets, primitives and particles) and exposes an Initialize and Destroy
 * pair for each. Initialize empties the list and, for most kinds, registers a lost/reset hook pair
 * with the device layer. Destroy releases every object in the list and removes those hooks. On
 * device loss each hook walks its list and calls the objects' virtual release; on reset it calls
 * their restore. Scenes go one level deeper: each scene's own object list is walked. The scene
 * manager also assembles one shared vertex shader.
 */
#include "engine/graphics/draw_managers.h"

#include <algorithm>
#include <cstring>

#include "engine/core/application.h"
#include "engine/graphics/device.h"
#include "engine/graphics/shader_assembler.h"
#include "engine/graphics/vertex_shader.h"

namespace gfx = platform::gfx;

namespace {

void LogManager(const char* text) { LogPrintf("\n==============================================\n%s\n", text); }

// Scenes registered with the scene manager; each owns an `objects` list that the scene hooks walk.
ResourceList g_scenes;
// Handle of the shared scene vertex shader, or kNoShaderHandle when assembly or creation failed or
// the scene manager has been destroyed.
u32 g_sceneShader = kNoShaderHandle;

ResourceList g_sprites;
ResourceList g_listSprites;
ResourceList g_fonts;
ResourceList g_fontSprites;
ResourceList g_fontFx;
ResourceList g_sheets;
ResourceList g_primitives;
ResourceList g_primitives2;
ResourceList g_particles;
// Seventeen-step gray ramp filled by InitializeFont and handed out by GetFontGrayRamp.
u8 g_grayRamp[17];

// Calls the virtual release on every DrawObject in the list, so each subclass frees only its own
// device buffers.
void ReleaseObjects(ResourceList* list) {
    ResourceListForEach<DrawObject>(list, &DrawObject::DrawObjectReleaseDeviceObjects);
}

// Calls the virtual restore on every DrawObject in the list, rebuilding device resources after a
// reset.
void RestoreObjects(ResourceList* list) {
    ResourceListForEach<DrawObject>(list, &DrawObject::DrawObjectRestoreDeviceObjects);
}

// These wrappers give each list a function with no arguments, which is the form
// SetDeviceObjectHooks takes here.
void SpriteLostAll() { ReleaseObjects(&g_sprites); }
void SpriteResetAll() { RestoreObjects(&g_sprites); }
void ListSpriteLostAll() { ReleaseObjects(&g_listSprites); }
void ListSpriteResetAll() { RestoreObjects(&g_listSprites); }
void PrimitiveLostAll() { ReleaseObjects(&g_primitives); }
void PrimitiveResetAll() { RestoreObjects(&g_primitives); }
void Primitive2LostAll() { ReleaseObjects(&g_primitives2); }
void Primitive2ResetAll() { RestoreObjects(&g_primitives2); }
void PerticleLostAll() { ReleaseObjects(&g_particles); }
void PerticleResetAll() { RestoreObjects(&g_particles); }

// Scene vertex layout on stream 0: register 0 is three floats of position, register 1 a packed
// colour and register 2 two floats of texture coordinate.
const gfx::DWORD kSceneDeclaration[] = {
    gfx::VSD_STREAM(0),
    gfx::VSD_REG(0, gfx::D3DVSDT_FLOAT3),
    gfx::VSD_REG(1, gfx::D3DVSDT_D3DCOLOR),
    gfx::VSD_REG(2, gfx::D3DVSDT_FLOAT2),
    gfx::VSD_END(),
};

}  // namespace

DrawObject::~DrawObject() = default;

// ---- Scene -------------------------------------------------------------------------

// Its own buffers: a class built on it releases its own in its own destructor.
SceneObject::~SceneObject() { SceneObject::DrawObjectReleaseDeviceObjects(); }

// Each pointer is nulled after Release, so a second call, or the destructor after a device loss,
// releases nothing twice.
void SceneObject::DrawObjectReleaseDeviceObjects() {
    if (vertexBuffer) {
        vertexBuffer->Release();
        vertexBuffer = nullptr;
    }
    if (indexBuffer) {
        indexBuffer->Release();
        indexBuffer = nullptr;
    }
}

// Rebuilds the device buffers from the CPU-side `vertices` bytes and 16-bit `indices`, which stay
// alive across device loss. Each buffer is filled only if both its creation and its lock succeed.
// On failure it stays null or unfilled, and the method reports nothing.
void SceneObject::DrawObjectRestoreDeviceObjects() {
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (!device) return;
    // When the device flag is set, the buffers go to system memory; this matches the
    // software-processing usage given to the scene shader in InitializeScene.
    const gfx::D3DPOOL pool = GetDeviceFlag() ? gfx::D3DPOOL_SYSTEMMEM : gfx::D3DPOOL_DEFAULT;
    // Drops any buffers still held, so a repeated restore does not leak the old ones.
    DrawObjectReleaseDeviceObjects();
    // A zero count or stride skips the vertex buffer. For example, vertexCount 4 and stride 24
    // make a 96-byte buffer.
    if (vertexCount && stride &&
        gfx::SUCCEEDED(
            device->CreateVertexBuffer(vertexCount * stride, gfx::D3DUSAGE_WRITEONLY, 0, pool, &vertexBuffer))) {
        u8* data = nullptr;
        if (gfx::SUCCEEDED(vertexBuffer->Lock(0, 0, &data, 0))) {
            // The copy is the smaller of the bytes held and the buffer size, so a short `vertices`
            // array leaves the tail of the buffer unwritten, and a longer one is cut off.
            std::memcpy(data, vertices.data(), std::min<std::size_t>(vertices.size(), vertexCount * stride));
            vertexBuffer->Unlock();
        }
    }
    // Indices are 16-bit, so the buffer takes two bytes per index and the copy length is likewise
    // counted in two-byte units.
    if (indexCount && gfx::SUCCEEDED(device->CreateIndexBuffer(indexCount * 2, gfx::D3DUSAGE_WRITEONLY,
                                                               gfx::D3DFMT_INDEX16, pool, &indexBuffer))) {
        u8* data = nullptr;
        if (gfx::SUCCEEDED(indexBuffer->Lock(0, 0, &data, 0))) {
            std::memcpy(data, indices.data(), std::min<std::size_t>(indices.size() * 2, indexCount * 2));
            indexBuffer->Unlock();
        }
    }
}

// Releasing the scene's object list runs each object's destructor, which frees its device buffers.
Scene::~Scene() { ResourceListReleaseAll(&objects); }

// Returns 1 even when the shader cannot be built. In that case GetSceneShaderHandle reports
// kNoShaderHandle, and callers must check for it.
i32 InitializeScene() {
    LogManager("Initialize Scene");
    ResourceListClear(&g_scenes);
    g_sceneShader = kNoShaderHandle;
    AssembledShader code;
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (device && AssembleShader(kSceneShaderText, static_cast<u32>(std::strlen(kSceneShaderText)), &code, nullptr)) {
        // Software vertex processing is requested when the device flag is set, matching the
        // system-memory pool used for scene buffers.
        const gfx::DWORD usage = GetDeviceFlag() ? static_cast<gfx::DWORD>(gfx::D3DUSAGE_SOFTWAREPROCESSING) : 0u;
        gfx::DWORD handle = kNoShaderHandle;
        if (gfx::SUCCEEDED(device->CreateVertexShader(kSceneDeclaration, code.program, &handle, usage))) {
            g_sceneShader = handle;
        }
    }
    // The hooks are registered after the shader, whether or not it was made, so scene objects are
    // released and restored on every device reset.
    SetDeviceObjectHooks(kDeviceObjectScene, SceneLostAll, SceneResetAll);
    return 1;
}

void DestroyScene() {
    LogManager("Destroy Scene");
    // The shader is deleted only while a device still exists, but the handle is cleared either
    // way, so a second DestroyScene does nothing to it.
    if (g_sceneShader != kNoShaderHandle) {
        if (gfx::Direct3DDevice8* device = GetDirect3DDevice()) device->DeleteVertexShader(g_sceneShader);
        g_sceneShader = kNoShaderHandle;
    }
    ResourceListReleaseAll(&g_scenes);
    ClearDeviceObjectHooks(kDeviceObjectScene, SceneLostAll);
}

// Only the objects inside each scene hold device buffers, so the hooks walk two levels: scenes,
// then each scene's objects.
void SceneLostAll() {
    ResourceListForEach<Scene>(&g_scenes, [](Scene* scene) { ReleaseObjects(&scene->objects); });
}

void SceneResetAll() {
    ResourceListForEach<Scene>(&g_scenes, [](Scene* scene) { RestoreObjects(&scene->objects); });
}

u32 GetSceneShaderHandle() { return g_sceneShader; }
const ResourceList& SceneList() { return g_scenes; }

// ---- The other managers -------------------------------------------------------------

i32 InitializeSprite() {
    LogManager("Initialize Sprite");
    ResourceListClear(&g_sprites);
    SetDeviceObjectHooks(kDeviceObjectSprites, SpriteLostAll, SpriteResetAll);
    return 1;
}

void DestroySprite() {
    LogManager("Destroy Sprite");
    ResourceListReleaseAll(&g_sprites);
    ClearDeviceObjectHooks(kDeviceObjectSprites, SpriteLostAll);
}

i32 InitializeListSprite() {
    LogManager("Initialize ListSprite");
    ResourceListClear(&g_listSprites);
    SetDeviceObjectHooks(kDeviceObjectListSprites, ListSpriteLostAll, ListSpriteResetAll);
    return 1;
}

void DestroyListSprite() {
    LogManager("Destroy ListSprite");
    ResourceListReleaseAll(&g_listSprites);
    ClearDeviceObjectHooks(kDeviceObjectListSprites, ListSpriteLostAll);
}

// Font objects get no device hooks here, so a device loss does not reach this list through this
// file.
i32 InitializeFont() {
    ResourceListClear(&g_fonts);
    // Each step adds 15.9375: i = 0 gives 0, i = 8 gives 127, and i = 16 gives 255, so the ramp
    // spans the full byte range.
    for (int i = 0; i < 17; ++i) g_grayRamp[i] = static_cast<u8>(static_cast<f32>(i) * 15.9375f);
    return 1;
}

void DestroyFont() {
    LogManager("Destroy Font");
    ResourceListReleaseAll(&g_fonts);
}

const u8* GetFontGrayRamp() { return g_grayRamp; }

// Font sprites, font effects and sheets are also kept without device hooks; only their Destroy
// functions act on them.
i32 InitializeFontSprite() {
    LogManager("Initialize FontSprite");
    ResourceListClear(&g_fontSprites);
    return 1;
}

void DestroyFontSprite() {
    LogManager("Destroy FontSprite");
    ResourceListReleaseAll(&g_fontSprites);
}

i32 InitializeFontFx() {
    LogManager("Initialize FontFx");
    ResourceListClear(&g_fontFx);
    return 1;
}

void DestroyFontFx() {
    LogManager("Destroy FontFx");
    ResourceListReleaseAll(&g_fontFx);
}

i32 InitializeSheet() {
    ResourceListClear(&g_sheets);
    return 1;
}

void DestroySheet() {
    LogManager("Destroy Sheet");
    ResourceListReleaseAll(&g_sheets);
}

i32 InitializePrimitive() {
    LogManager("Initialize Primitive");
    ResourceListClear(&g_primitives);
    SetDeviceObjectHooks(kDeviceObjectPrimitives, PrimitiveLostAll, PrimitiveResetAll);
    return 1;
}

void DestroyPrimitive() {
    LogManager("Destroy Primitive");
    ResourceListReleaseAll(&g_primitives);
    ClearDeviceObjectHooks(kDeviceObjectPrimitives, PrimitiveLostAll);
}

i32 InitializePrimitive2() {
    LogManager("Initialize Primitive");
    ResourceListClear(&g_primitives2);
    SetDeviceObjectHooks(kDeviceObjectPrimitives2, Primitive2LostAll, Primitive2ResetAll);
    return 1;
}

void DestroyPrimitive2() {
    LogManager("Destroy Primitive");
    ResourceListReleaseAll(&g_primitives2);
    ClearDeviceObjectHooks(kDeviceObjectPrimitives2, Primitive2LostAll);
}

i32 InitializePerticle() {
    LogManager("Initialize Perticle");
    ResourceListClear(&g_particles);
    SetDeviceObjectHooks(kDeviceObjectParticles, PerticleLostAll, PerticleResetAll);
    return 1;
}

void DestroyPerticle() {
    LogManager("Destroy Perticle");
    ResourceListReleaseAll(&g_particles);
    ClearDeviceObjectHooks(kDeviceObjectParticles, PerticleLostAll);
}
