/*
 * Creates and manages textures from image files, archives and surfaces. Each Texture pairs a
 * default-pool device texture with a system-memory backup that holds the picture. Pixels are
 * written into the backup and pushed to the device texture by TextureUpdate, so after a device
 * reset the device texture is recreated and refilled from the backup. Every texture is pushed onto
 * one list that the registered lost/reset hooks walk. Creation halves the texture until it fits
 * the reported texture memory and scales the image into it. Drawing builds four pre-transformed
 * vertices and sends them as a triangle fan under a chosen blend mode.
 */
#include "engine/graphics/texture.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/graphics/clip_copy.h"
#include "engine/core/angle.h"
#include "engine/core/application.h"
#include "engine/graphics/device.h"
#include "engine/graphics/draw2d.h"
#include "engine/graphics/image_upload.h"
#include "engine/graphics/surface.h"
#include "engine/image/image.h"
#include "platform/gfx/device.h"
#include "platform/gfx/raster.h"
#include "platform/image_file.h"
#include "platform/system.h"

namespace gfx = platform::gfx;
using platform::gfx::FAILED;
using platform::gfx::SUCCEEDED;

namespace {

// Every Texture made by NewTexture, walked by TextureLostAll and TextureResetAll and released by
// DestroyTexture.
ResourceList g_textures;

// Always reports 0 to the callback; it serves only as a heartbeat between steps.
void Progress(ProgressCallback callback) {
    if (callback) callback(0);
}

// Bytes per pixel of the colour formats textures are made in (0 for others).
i32 TexturePixelBytes(u32 format) {
    // A return of 0 makes TransferPixels16, TransferPixels, TextureFill and TextureSaveBitmap skip
    // their pixel work.
    switch (format) {
        case gfx::D3DFMT_A8R8G8B8:
        case gfx::D3DFMT_X8R8G8B8: return 4;
        case gfx::D3DFMT_R5G6B5:
        case gfx::D3DFMT_X1R5G5B5:
        case gfx::D3DFMT_A1R5G5B5:
        case gfx::D3DFMT_A4R4G4B4:
        case gfx::D3DFMT_X4R4G4B4: return 2;
        default: return 0;
    }
}

// The utility library's texture creation: the size is clamped to what the
// device takes, so the whole image is later stretched over it.
gfx::Direct3DTexture8* CreateFittedTexture(i32 width, i32 height, u32 format, gfx::DWORD usage, gfx::D3DPOOL pool) {
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    // A zero maximum in the caps is taken as no limit. The returned texture may still be smaller
    // than asked, so callers read its real size back.
    if (!device || width <= 0 || height <= 0) return nullptr;
    const gfx::D3DCAPS8& caps = GraphicsDeviceInfo().caps;
    u32 w = static_cast<u32>(width);
    u32 h = static_cast<u32>(height);
    if (caps.MaxTextureWidth != 0 && w > caps.MaxTextureWidth) w = caps.MaxTextureWidth;
    if (caps.MaxTextureHeight != 0 && h > caps.MaxTextureHeight) h = caps.MaxTextureHeight;
    gfx::Direct3DTexture8* texture = nullptr;
    if (FAILED(device->CreateTexture(w, h, 1, usage, static_cast<gfx::D3DFORMAT>(format), pool, &texture))) {
        return nullptr;
    }
    return texture;
}

template <typename T>
void ReleaseInterface(T*& object) {
    if (object) {
        object->Release();
        object = nullptr;
    }
}

gfx::Direct3DTexture8* ResourceOf(Texture* texture) { return texture ? texture->texture : nullptr; }

// Installed as the device layer's hook for turning a Texture into its device texture; a null or
// lost texture gives null.
gfx::Direct3DBaseTexture8* DeviceTextureHook(Texture* texture) { return ResourceOf(texture); }

// The backup holds the picture: uploads it and counts the texture.
void FinishTexture(Texture* t, i32 imageWidth, i32 imageHeight) {
    t->TextureUpdate();
    t->ready = 1;
    // The counted bytes are stored on the texture so that the destructor, or a failed restore,
    // subtracts exactly what was added.
    t->videoMemoryCounted = GetFormatBytesPerPixel(t->format) * t->width * t->height;
    AddVideoMemoryUse(t->videoMemoryCounted);
    t->uScale = 1.0f / static_cast<f32>(imageWidth);
    t->vScale = 1.0f / static_cast<f32>(imageHeight);
}

// Loads `image` into a new texture object's two device textures.
void BuildTexture(Texture* t, Image* image, u32 format, ProgressCallback callback) {
    i32 iw = 0, ih = 0;
    image->ImageGetSize(&iw, &ih);
    t->format = format;
    t->width = iw;
    t->height = ih;
    t->imageWidth = iw;
    t->imageHeight = ih;

    // Halve the texture until it fits into the texture memory. A texture
    // halved down to nothing stays not ready.
    const u64 available = static_cast<u64>(GetAvailableTextureMemory()) << 20;
    while (t->width > 0 && t->height > 0) {
        t->texture = CreateFittedTexture(t->width, t->height, format, 0, gfx::D3DPOOL_DEFAULT);
        if (!t->texture) {
            LogPrintf("Error : Can't Create Texture\n");
            return;
        }
        gfx::D3DSURFACE_DESC desc;
        // The device may round or clamp the size, so the texture's real dimensions are read back
        // before the size check.
        t->texture->GetLevelDesc(0, &desc);
        t->width = static_cast<i32>(desc.Width);
        t->height = static_cast<i32>(desc.Height);
        const u64 bytes =
            static_cast<u64>(t->width) * static_cast<u64>(t->height) * static_cast<u64>(TexturePixelBytes(format));
        // The texture must fit with 10% spare. For example, 1024x1024 at 4 bytes is 4 MiB plus 0.4
        // MiB; if 4 MiB is available it is halved to 512x512, whose 1 MiB plus 0.1 MiB fits.
        if (bytes + bytes / 10 < available) break;
        t->width >>= 1;
        t->height >>= 1;
        ReleaseInterface(t->texture);
    }
    if (!t->texture) {
        LogPrintf("Error : Texture does not fit into the texture memory\n");
        return;
    }
    Progress(callback);

    // The direct path is taken only when no halving or clamping happened. If the backup cannot be
    // made here, the surface path below tries again.
    if (t->width == iw && t->height == ih && t->TextureCreateBackup()) {
        // The backup is as large as the picture: the picture goes straight
        // into it (what copying it over from an image surface gives).
        const bool written = WriteImageToSurface(image, t->backup->Level0(), format, callback);
        Progress(callback);
        if (!written) {
            LogPrintf("Error : Can't Convert Image\n");
            ReleaseInterface(t->backup);
        } else {
            FinishTexture(t, iw, ih);
        }
        Progress(callback);
        return;
    }

    // This path scales: the full-size image goes into a temporary image surface, and
    // TextureCopyFromSurface stretches it into the smaller backup.
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    gfx::Direct3DSurface8* imageSurface = nullptr;
    if (FAILED(device->CreateImageSurface(static_cast<u32>(iw), static_cast<u32>(ih),
                                          static_cast<gfx::D3DFORMAT>(format), &imageSurface))) {
        LogPrintf("Error : Can't Create ImageSurface\n");
        return;
    }
    gfx::D3DLOCKED_RECT locked;
    bool written = false;
    if (SUCCEEDED(imageSurface->LockRect(&locked, nullptr, 0))) {
        written = image->ImageWriteToSurface(locked.pBits, locked.Pitch, format, callback);
        imageSurface->UnlockRect();
    }
    Progress(callback);
    if (!written) {
        LogPrintf("Error : Can't Convert Image\n");
    } else if (!t->TextureCreateBackup()) {
        LogPrintf("Error : Can't Create Backup Texture\n");
    } else if (const char* error = t->TextureCopyFromSurface(imageSurface)) {
        LogPrintf("Error : %s\n", error);
    } else {
        FinishTexture(t, iw, ih);
    }
    // The temporary surface is released on every outcome after it was created.
    imageSurface->Release();
    Progress(callback);
}

Texture* NewTexture() {
    // New textures are pushed onto the list right away, so device hooks reach them even if loading
    // later fails.
    Texture* texture = new (std::nothrow) Texture();
    if (texture) ResourceListPushFront(&g_textures, texture);
    return texture;
}

}  // namespace

ResourceList& TextureList() { return g_textures; }

Texture::~Texture() {
    // The device's bound-texture cache must not keep naming a dead texture.
    for (u32 stage = 0; stage < 4; ++stage) {
        if (GraphicsDeviceInfo().boundTextures[stage] == this) SetTexture(nullptr, stage);
    }
    // An outstanding lock is undone before the backup it locks is released.
    if (locked) TextureUnlock();
    ReleaseInterface(texture);
    ReleaseInterface(backup);
    if (videoMemoryCounted) AddVideoMemoryUse(-videoMemoryCounted);
    videoMemoryCounted = 0;
}

// Returns null only when the object itself cannot be allocated. A failed image load or a missing
// device returns a texture whose `ready` is 0, so callers must check `ready`.
Texture* CreateTexture(const char* archive, const char* entry, i32 alpha, ProgressCallback callback) {
    Texture* t = NewTexture();
    if (!t) return nullptr;
    ResetCurrentDirectory();
    Image* image = CreateImage();
    if (!image) return t;
    Progress(callback);
    if (const char* error = image->ImageLoadLag(archive, entry, callback)) {
        LogPrintf("Error : %s\n", error);
        SayImageLoadFailure(archive, entry, error);
    } else if (GetDirect3DDevice()) {
        Progress(callback);
        // A non-zero `alpha` selects the alpha texture format; zero selects the normal format.
        BuildTexture(t, image, alpha ? GetAlphaTextureFormat() : GetNormalTextureFormat(), callback);
    }
    image->Release();
    return t;
}

Texture* CreateTextureFromFile(const char* path) {
    Texture* t = NewTexture();
    if (!t) return nullptr;
    Image* image = CreateImage();
    if (!image) return t;
    i32 w = 0, h = 0;
    std::vector<u8> bgra;
    std::string error;
    if (!platform::LoadImageFileBgra(path, w, h, bgra, error)) {
        LogPrintf("Error : %s\n", error.c_str());
    } else if (GetDirect3DDevice()) {
        // The decoded pixels are copied into a buffer whose ownership passes to the image, with a
        // row pitch of four bytes per pixel.
        std::unique_ptr<u8[]> pixels(new (std::nothrow) u8[bgra.size()]);
        if (pixels) {
            std::memcpy(pixels.get(), bgra.data(), bgra.size());
            image->SetPixels(std::move(pixels), w, h, w * 4);
            BuildTexture(t, image, GetNormalTextureFormat(), nullptr);
        }
    }
    image->Release();
    return t;
}

// Only the default-pool texture is lost; the system-memory backup survives and refills it on
// reset.
void Texture::TextureOnLostDevice() { ReleaseInterface(texture); }

void Texture::TextureOnResetDevice() {
    // Nothing is done if the texture was never lost or was never usable. Render targets are
    // recreated even though they have no backup.
    if (texture || (!ready && !renderTarget)) return;
    const gfx::DWORD usage = renderTarget ? static_cast<gfx::DWORD>(gfx::D3DUSAGE_RENDERTARGET) : 0u;
    texture = CreateFittedTexture(width, height, format, usage, gfx::D3DPOOL_DEFAULT);
    if (!texture) {
        // On failure the texture is marked unusable, its memory count is withdrawn, and later
        // resets skip it.
        ready = 0;
        renderTarget = 0;
        if (videoMemoryCounted) AddVideoMemoryUse(-videoMemoryCounted);
        videoMemoryCounted = 0;
        LogPrintf("Error : Can't Restore Texture\n");
        return;
    }
    // Render targets come back empty, since their content lives only on the device; other textures
    // are refilled from the backup.
    if (!renderTarget) TextureUpdate();
}

// Any older backup is dropped first, and the new one matches the current width, height and format.
i32 Texture::TextureCreateBackup() {
    ReleaseInterface(backup);
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (!device || width <= 0 || height <= 0) return 0;
    if (FAILED(device->CreateTexture(static_cast<u32>(width), static_cast<u32>(height), 1, 0,
                                     static_cast<gfx::D3DFORMAT>(format), gfx::D3DPOOL_SYSTEMMEM, &backup))) {
        backup = nullptr;
        return 0;
    }
    return 1;
}

const char* Texture::TextureCopyFromSurface(gfx::Direct3DSurface8* surface) {
    if (!backup) return "Backup Texture is NULL";
    if (!surface) return "Surface is NULL";
    gfx::D3DLOCKED_RECT to, from;
    if (FAILED(backup->LockRect(0, &to, nullptr, 0))) return "Can't Lock Backup Texture";
    if (FAILED(surface->LockRect(&from, nullptr, 0))) {
        backup->UnlockRect(0);
        return "Can't Lock Surface";
    }
    PixelBlock d{to.pBits, to.Pitch, width, height};
    PixelBlock s{from.pBits, from.Pitch, static_cast<i32>(surface->Width()), static_cast<i32>(surface->Height())};
    // The backup's size comes from the texture, not the surface, so the surface is stretched or
    // shrunk to fit.
    const i32 ok = TransferPixels16(d, s, format, nullptr);
    surface->UnlockRect();
    backup->UnlockRect(0);
    return ok ? nullptr : "Can't Transfer Pixels";
}

void Texture::TextureUpdate() {
    if (!texture || !backup) return;
    // Both whole surfaces are marked dirty so that UpdateTexture copies the full backup and not
    // only changed regions.
    texture->AddDirtyRect(nullptr);
    backup->AddDirtyRect(nullptr);
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (!device || FAILED(device->UpdateTexture(backup, texture))) LogPrintf("テクスチャの更新に失敗\n");
}

i32 Texture::TextureLock(gfx::D3DLOCKED_RECT* out) {
    // Returns the lock state. An existing lock is kept and reported as 1 without locking again,
    // and `out` is then left untouched.
    if (!ready || !backup || locked || !out) return locked;
    if (SUCCEEDED(backup->LockRect(0, out, nullptr, 0))) locked = 1;
    return locked;
}

void Texture::TextureUnlock() {
    if (!locked) return;
    if (backup) backup->UnlockRect(0);
    locked = 0;
}

i32 Texture::TextureGetMemorySize() const {
    const i32 bytes = TexturePixelBytes(format);
    // Counts both the device texture and its backup. Formats with no known size count 2 bytes per
    // pixel in all. For example, 256x256 A8R8G8B8 gives 256*256*8 = 524288.
    return width * height * (bytes == 0 ? 2 : bytes * 2);
}

i32 Texture::TextureSetRenderTarget() {
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    // Works only for textures made as render targets whose device texture exists at the moment.
    if (!renderTarget || !texture || !device) return 0;
    gfx::Direct3DSurface8* level = nullptr;
    if (FAILED(texture->GetSurfaceLevel(0, &level))) return 0;
    gfx::Direct3DSurface8* depth = nullptr;
    // The current depth-stencil surface is kept with the new target. The references taken by both
    // Get calls are released after SetRenderTarget.
    device->GetDepthStencilSurface(&depth);
    const bool ok = SUCCEEDED(device->SetRenderTarget(level, depth));
    if (depth) depth->Release();
    level->Release();
    return ok ? 1 : 0;
}

i32 Texture::TextureDrawToRenderTarget(i32 x, i32 y) {
    if (!ready || !texture) return 0;
    return CopyToRenderTarget(texture->Level0(), width, height, x, y, 0, 0, width, height);
}

i32 Texture::CaptureFrom(DeviceSurface source, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
    if (!ready || !texture) return 0;
    // The backup takes the same copy, so the capture survives a device loss.
    return CaptureFromDevice(source, texture->Level0(), backup ? backup->Level0() : nullptr, width, height, x, y, left,
                             top, right, bottom);
}

i32 Texture::TextureCaptureRenderTarget(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
    return CaptureFrom(DeviceSurface::RenderTarget, x, y, left, top, right, bottom);
}

i32 Texture::TextureCaptureBackBuffer(i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
    return CaptureFrom(DeviceSurface::BackBuffer, x, y, left, top, right, bottom);
}

i32 Texture::TextureBlitFromSurface(Surface* surface, i32 x, i32 y, i32 left, i32 top, i32 right, i32 bottom) {
    // The surface must be ready and of the same format, because pixels are copied byte for byte
    // with no conversion.
    if (!ready || !backup || !surface || !surface->ready || !surface->surface || surface->format != format) return 0;
    if (!ClipCopyRect(x, y, left, top, right, bottom, surface->width, surface->height, width, height)) return 0;
    gfx::D3DLOCKED_RECT to, from;
    if (FAILED(backup->LockRect(0, &to, nullptr, 0))) return 0;
    if (FAILED(surface->surface->LockRect(&from, nullptr, 0))) {
        backup->UnlockRect(0);
        return 0;
    }
    PixelBlock d{to.pBits, to.Pitch, width, height};
    PixelBlock s{from.pBits, from.Pitch, surface->width, surface->height};
    const i32 ok = TransferPixels(d, x, y, s, Rect{left, top, right, bottom}, format, nullptr);
    surface->surface->UnlockRect();
    backup->UnlockRect(0);
    // The copy goes into the backup, so it is pushed to the device texture here even if the
    // transfer reported failure.
    TextureUpdate();
    return ok;
}

i32 Texture::TextureSaveBitmap(const char* path) {
    if (!path || !ready || !backup) return 0;
    gfx::D3DLOCKED_RECT rect;
    // TextureLock also reports 1 for a lock already held, and the unlock below then ends that
    // earlier lock too.
    if (!TextureLock(&rect)) return 0;
    const i32 bpp = TexturePixelBytes(format);
    std::vector<u8> file;
    // Every pixel is written as four bytes whatever the texture format, so each row is 4 * width
    // bytes and needs no padding.
    const u32 rowBytes = static_cast<u32>(width) * 4;
    const u32 imageBytes = rowBytes * static_cast<u32>(height);
    // clang-format off
    auto put16 = [&](u32 v) { file.push_back(u8(v)); file.push_back(u8(v >> 8)); };
    auto put32 = [&](u32 v) { put16(v & 0xFFFF); put16(v >> 16); };
    // File header, then the 40-byte information header: 32 bits, uncompressed.
    put16(0x4D42); put32(14 + 40 + imageBytes); put32(0); put32(14 + 40);
    put32(40); put32(static_cast<u32>(width)); put32(static_cast<u32>(height)); put16(1); put16(32);
    put32(0); put32(imageBytes); put32(2835); put32(2835); put32(0); put32(0);
    // clang-format on
    for (i32 y = height - 1; y >= 0; --y) {
        const u8* row = static_cast<const u8*>(rect.pBits) + static_cast<std::ptrdiff_t>(y) * rect.Pitch;
        for (i32 x = 0; x < width; ++x) {
            // Formats with no known size write black pixels instead of reading memory.
            const u32 argb = bpp == 0 ? 0 : gfx::raster::ToArgb(row + x * bpp, static_cast<gfx::D3DFORMAT>(format));
            put32(argb);
        }
    }
    TextureUnlock();
    // As every save: a temporary file of its own, renamed over the old one.
    return platform::WriteFileAtomic(path, file.data(), file.size()) ? 1 : 0;
}

i32 Texture::TextureFill(u32 colour) {
    if (!ready || !backup) return 0;
    const i32 bpp = TexturePixelBytes(format);
    if (bpp == 0) return 0;
    // The colour is read as 0xRRGGBB and packed to the texture format, with alpha forced opaque
    // where the format has it. For example, 0x00FF8040 in R5G6B5 gives 31<<11 | 32<<5 | 8 =
    // 0xFC08.
    const u32 r = (colour >> 16) & 0xFF, g = (colour >> 8) & 0xFF, b = colour & 0xFF;
    u32 value = 0;
    switch (format) {
        case gfx::D3DFMT_R5G6B5: value = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3); break;
        case gfx::D3DFMT_X1R5G5B5:
        case gfx::D3DFMT_A1R5G5B5: value = 0x8000u | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); break;
        case gfx::D3DFMT_A4R4G4B4:
        case gfx::D3DFMT_X4R4G4B4: value = 0xF000u | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4); break;
        default: value = 0xFF000000u | (colour & 0xFFFFFF); break;
    }
    gfx::D3DLOCKED_RECT rect;
    if (!TextureLock(&rect)) return 0;
    if (rect.pBits == nullptr) {
        TextureUnlock();
        return 0;
    }
    for (i32 y = 0; y < height; ++y) {
        u8* row = static_cast<u8*>(rect.pBits) + static_cast<std::ptrdiff_t>(y) * rect.Pitch;
        for (i32 x = 0; x < width; ++x) {
            if (bpp == 4) {
                std::memcpy(row + x * 4, &value, 4);
            } else {
                const u16 v16 = static_cast<u16>(value);
                std::memcpy(row + x * 2, &v16, 2);
            }
        }
    }
    TextureUnlock();
    // The fill lands in the backup and is then pushed to the device texture.
    TextureUpdate();
    return 1;
}

void Texture::TextureBuildVertices(const Rect& d, f32 z, const Rect& s, u32 colour, SpriteVertex out[4]) const {
    // The source edges are pulled inward by the texture offset so that sampling stays inside the
    // source rectangle.
    const f32 offset = GetTextureOffset();
    const f32 uL = (static_cast<f32>(s.left) + offset) * uScale;
    const f32 uR = (static_cast<f32>(s.right) - offset) * uScale;
    const f32 vT = (static_cast<f32>(s.top) + offset) * vScale;
    const f32 vB = (static_cast<f32>(s.bottom) - offset) * vScale;
    // Depth is divided by 65536, so z = 32768 becomes 0.5.
    const f32 zz = z * (1.0f / 65536.0f);
    // The half-pixel shift lines texel centres up with pixel centres for these pre-transformed
    // vertices.
    const f32 left = static_cast<f32>(d.left) - 0.5f;
    const f32 right = static_cast<f32>(d.right) - 0.5f;
    const f32 top = static_cast<f32>(d.top) - 0.5f;
    const f32 bottom = static_cast<f32>(d.bottom) - 0.5f;
    // The corners run top-left, top-right, bottom-right, bottom-left, which is the order the
    // two-triangle fan in SendQuad needs.
    out[0] = SpriteVertex{left, top, zz, 1.0f, colour, uL, vT};
    out[1] = SpriteVertex{right, top, zz, 1.0f, colour, uR, vT};
    out[2] = SpriteVertex{right, bottom, zz, 1.0f, colour, uR, vB};
    out[3] = SpriteVertex{left, bottom, zz, 1.0f, colour, uL, vB};
}

void Texture::SendQuad(const SpriteVertex vertices[4], i32 mode) {
    gfx::Direct3DDevice8* device = GetDirect3DDevice();
    if (!device) return;
    SetTexture(this, 0);
    device->SetVertexShader(kSpriteVertexFormat);
    // Every mode other than 3 is passed to SetBlendMode as it is; mode 3 is built from two screen
    // inversions around an additive draw.
    if (mode != 3) {
        SetBlendMode(mode);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, vertices, sizeof(SpriteVertex));
    } else {
        // Subtractive: Begin2D(3) inverts the screen and unbinds the textures;
        // the sprite is bound again and added, End2D inverts back.
        Begin2D(3);
        SetTexture(this, 0);
        device->SetVertexShader(kSpriteVertexFormat);
        SetBlendMode(2);
        device->DrawPrimitiveUP(gfx::D3DPT_TRIANGLEFAN, 2, vertices, sizeof(SpriteVertex));
        End2D();
    }
    AddPolygonCount(2);
}

void Texture::TextureDraw(const Rect& destination, f32 z, const Rect& source, u32 colour, i32 mode) {
    if (!ready) return;
    SpriteVertex v[4];
    TextureBuildVertices(destination, z, source, colour, v);
    SendQuad(v, mode);
}

void Texture::TextureDrawRotated(const Rect& destination, f32 z, const Rect& source, i32 angle, u32 colour, i32 mode) {
    if (!ready) return;
    SpriteVertex v[4];
    TextureBuildVertices(destination, z, source, colour, v);
    // The rotation is about the centre of the destination rectangle, and the vertices keep the
    // half-pixel shift from TextureBuildVertices.
    const f32 cx = static_cast<f32>(destination.left + destination.right) * 0.5f;
    const f32 cy = static_cast<f32>(destination.top + destination.bottom) * 0.5f;
    for (SpriteVertex& p : v) {
        f32 x = p.x - cx;
        f32 y = p.y - cy;
        RotateByAngle(&x, &y, angle);
        p.x = x + cx;
        p.y = y + cy;
    }
    SendQuad(v, mode);
}

// `points` holds four x,y pairs in fan order: top-left, top-right, bottom-right, bottom-left. The
// empty Rect only feeds TextureBuildVertices, whose positions are then overwritten.
void Texture::TextureDrawQuad(const i32 points[8], f32 z, const Rect& source, u32 colour, i32 mode) {
    if (!ready) return;
    SpriteVertex v[4];
    TextureBuildVertices(Rect{}, z, source, colour, v);
    for (int i = 0; i < 4; ++i) {
        v[i].x = static_cast<f32>(points[i * 2]) - 0.5f;
        v[i].y = static_cast<f32>(points[i * 2 + 1]) - 0.5f;
    }
    SendQuad(v, mode);
}

void TextureLostAll() { ResourceListForEach<Texture>(&g_textures, &Texture::TextureOnLostDevice); }

void TextureResetAll() { ResourceListForEach<Texture>(&g_textures, &Texture::TextureOnResetDevice); }

i32 InitializeTexture() {
    ResourceListClear(&g_textures);
    // The texture hook is set before the lost/reset hooks, so the device layer can resolve bound
    // Texture objects.
    DeviceHooks().textureResource = DeviceTextureHook;
    SetDeviceObjectHooks(kDeviceObjectTextures, TextureLostAll, TextureResetAll);
    return 1;
}

void DestroyTexture() {
    LogPrintf("Destroy Texture\n");
    ResourceListReleaseAll(&g_textures);
}

i32 TransferPixels16(const PixelBlock& destination, const PixelBlock& source, u32 format, ProgressCallback callback) {
    if (!destination.bits || !source.bits) return 0;
    const i32 bpp = TexturePixelBytes(format);
    // Empty blocks or unknown formats count as done, returning 1; only null pixel pointers return
    // 0.
    if (bpp == 0 || destination.width <= 0 || destination.height <= 0 || source.width <= 0 || source.height <= 0) {
        return 1;
    }
    // Identical layouts are copied in one block, including any row padding.
    if (destination.pitch == source.pitch && destination.width == source.width && destination.height == source.height) {
        std::memcpy(destination.bits, source.bits,
                    static_cast<std::size_t>(source.pitch) * static_cast<std::size_t>(source.height));
        return 1;
    }
    // The steps are 16.16 fixed point. For example, a source 256 wide into a destination 128 wide
    // gives a step of 2.0, so every other source pixel is taken (nearest sample, no filtering).
    const u64 stepX = (static_cast<u64>(source.width) << 16) / static_cast<u64>(destination.width);
    const u64 stepY = (static_cast<u64>(source.height) << 16) / static_cast<u64>(destination.height);
    u32 counted = 0;
    u64 sy = 0;
    for (i32 y = 0; y < destination.height; ++y, sy += stepY) {
        const u8* from = static_cast<const u8*>(source.bits) + static_cast<std::ptrdiff_t>(sy >> 16) * source.pitch;
        u8* to = static_cast<u8*>(destination.bits) + static_cast<std::ptrdiff_t>(y) * destination.pitch;
        u64 sx = 0;
        for (i32 x = 0; x < destination.width; ++x, sx += stepX) {
            std::memcpy(to + x * bpp, from + static_cast<std::ptrdiff_t>(sx >> 16) * bpp,
                        static_cast<std::size_t>(bpp));
            // The callback is called once per 65536 pixels written.
            if (++counted == 65536) {
                counted = 0;
                Progress(callback);
            }
        }
    }
    return 1;
}

i32 TransferPixels(const PixelBlock& destination, i32 x, i32 y, const PixelBlock& source, const Rect& rect, u32 format,
                   ProgressCallback callback) {
    if (!destination.bits || !source.bits) return 0;
    const i32 bpp = TexturePixelBytes(format);
    i32 l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // A rectangle clipped away entirely counts as done and returns 1. ClipCopyRect adjusts x, y
    // and the rectangle so that each row below stays inside both blocks.
    if (bpp == 0 ||
        !ClipCopyRect(x, y, l, t, r, b, source.width, source.height, destination.width, destination.height)) {
        return 1;
    }
    for (i32 row = t; row < b; ++row) {
        std::memcpy(static_cast<u8*>(destination.bits) + static_cast<std::ptrdiff_t>(y + row - t) * destination.pitch +
                        static_cast<std::ptrdiff_t>(x) * bpp,
                    static_cast<const u8*>(source.bits) + static_cast<std::ptrdiff_t>(row) * source.pitch +
                        static_cast<std::ptrdiff_t>(l) * bpp,
                    static_cast<std::size_t>(r - l) * static_cast<std::size_t>(bpp));
    }
    Progress(callback);
    return 1;
}
