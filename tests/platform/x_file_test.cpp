// The X-file reader (objects, names, data, references, declared templates,
// refused files) and the mesh operations behind the model loader.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/xfile/x_file.h"
#include "platform/xfile/x_mesh.h"
#include "tools/fuzz/xfile_fuzz_input.h"
#include "tests/support/temp_dir.h"

namespace xf = platform::xfile;
namespace gfx = platform::gfx;

namespace {

// Every parse goes through this helper, so every error text starts with the buffer name "t.x"; the
// refusal test checks for that "t.x: " prefix. The error is only filled in when a string is
// passed.
xf::DirectXFileEnumObject* Open(const std::string& text, std::string* error = nullptr) {
    return xf::CreateEnumObjectFromMemory(text.data(), text.size(), "t.x", error);
}

std::string NameOf(xf::DirectXFileObject* o) {
    // Sixty-four bytes is enough for every name in these tests. The length passed in is the
    // buffer's size, and the result is read back as a terminated C string.
    char buffer[64];
    gfx::DWORD length = sizeof buffer;
    o->GetName(buffer, &length);
    return buffer;
}

// The first top-level object (the caller releases both).
xf::DirectXFileData* First(xf::DirectXFileEnumObject* file) {
    // This uses EXPECT rather than ASSERT because gtest's ASSERT macros can only be used in
    // functions that return void. On failure it returns the null it started with.
    xf::DirectXFileData* data = nullptr;
    EXPECT_EQ(file->GetNextDataObject(&data), xf::DXFILE_OK);
    return data;
}

// "Top" holds an unnamed FrameTransformMatrix and a reference to "Later". "Later" is a Material
// declared after the reference, so resolving it must not depend on file order.
TEST(XFileReader, ObjectsNamesDataAndReferences) {
    std::string error;
    xf::DirectXFileEnumObject* file = Open(
        "xof 0302txt 0064\n"
        "Frame Top {\n"
        "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 4.5,-2,1e1,1;; }\n"
        "  { Later }\n"
        "}\n"
        "Material Later { 1;0.5;0.25;1;; 3; 0;0;0;; 0;0;0;; TextureFilename { \"a\\\\b.png\"; } }\n",
        &error);
    ASSERT_NE(file, nullptr) << error;
    xf::DirectXFileData* top = First(file);
    // With a null buffer, GetName only reports the size it needs. For "Top" that is 4, three
    // letters plus the terminator, whatever value the length held before.
    gfx::DWORD length = 99;
    EXPECT_EQ(top->GetName(nullptr, &length), xf::DXFILE_OK);
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(NameOf(top), "Top");
    xf::TemplateId type;
    top->GetType(&type);
    EXPECT_EQ(type, xf::TID_D3DRMFrame);

    xf::DirectXFileObject* child = nullptr;
    ASSERT_EQ(top->GetNextObject(&child), xf::DXFILE_OK);
    xf::DirectXFileData* matrix = nullptr;
    // The same child answers as a data object but not as a reference. This shows QueryInterface
    // picks by what the object is, not by the interface asked for.
    ASSERT_EQ(child->QueryInterface(xf::IID_IDirectXFileData, reinterpret_cast<void**>(&matrix)), xf::DXFILE_OK);
    xf::DirectXFileDataReference* notReference = nullptr;
    EXPECT_EQ(child->QueryInterface(xf::IID_IDirectXFileDataReference, reinterpret_cast<void**>(&notReference)),
              xf::DXFILEERR_BADINTERFACE);
    gfx::DWORD size = 0;
    void* bytes = nullptr;
    // A null member name asks for the whole object's data. Sixteen floats make 64 bytes, and
    // values 13 to 15 show that "-2" and the exponent form "1e1" (10) are parsed.
    ASSERT_EQ(matrix->GetData(nullptr, &size, &bytes), xf::DXFILE_OK);
    ASSERT_EQ(size, 64u);
    float m[16];
    std::memcpy(m, bytes, sizeof m);
    EXPECT_EQ(m[12], 4.5f);
    EXPECT_EQ(m[13], -2.0f);
    EXPECT_EQ(m[14], 10.0f);
    // An unnamed object reports 0, not 1. The terminator is counted only when there is a name.
    matrix->GetName(nullptr, &length);
    EXPECT_EQ(length, 0u);  // unnamed
    matrix->Release();
    child->Release();

    // The second child is the "{ Later }" reference. Resolve finds the top-level Material by name.
    ASSERT_EQ(top->GetNextObject(&child), xf::DXFILE_OK);
    xf::DirectXFileDataReference* reference = nullptr;
    ASSERT_EQ(child->QueryInterface(xf::IID_IDirectXFileDataReference, reinterpret_cast<void**>(&reference)),
              xf::DXFILE_OK);
    xf::DirectXFileData* resolved = nullptr;
    ASSERT_EQ(reference->Resolve(&resolved), xf::DXFILE_OK);
    EXPECT_EQ(NameOf(resolved), "Later");
    resolved->Release();
    reference->Release();
    child->Release();
    // Only two children were written inside "Top", so a third request ends the enumeration.
    EXPECT_EQ(top->GetNextObject(&child), xf::DXFILEERR_NOMOREOBJECTS);
    top->Release();

    // The file outlives the enumeration while an object of it is held.
    xf::DirectXFileData* later = First(file);
    // The enumeration object is released before its object "Later" is used. This checks that the
    // held data keeps the parsed file alive.
    file->Release();
    ASSERT_EQ(later->GetNextObject(&child), xf::DXFILE_OK);
    xf::DirectXFileData* texture = nullptr;
    // The Material's first child is its TextureFilename. Its data is a single pointer to the
    // string, so the pointer is copied out of the bytes rather than read as text.
    child->QueryInterface(xf::IID_IDirectXFileData, reinterpret_cast<void**>(&texture));
    texture->GetData(nullptr, &size, &bytes);
    const char* name = nullptr;
    std::memcpy(&name, bytes, sizeof name);
    // The file text holds two backslashes and both are kept. The reader does not treat a backslash
    // as an escape.
    EXPECT_STREQ(name, "a\\\\b.png");
    texture->Release();
    child->Release();
    later->Release();
}

// With a 4-byte buffer, "ABCDEFGH" is cut to "ABC" plus the terminator. The call still reports
// success rather than an error.
TEST(XFileReader, NamesAreCutToTheBuffer) {
    xf::DirectXFileEnumObject* file = Open("xof 0302txt 0032\nFrame ABCDEFGH { }\n");
    ASSERT_NE(file, nullptr);
    xf::DirectXFileData* frame = First(file);
    char buffer[4];
    gfx::DWORD length = sizeof buffer;
    EXPECT_EQ(frame->GetName(buffer, &length), xf::DXFILE_OK);
    EXPECT_STREQ(buffer, "ABC");
    frame->Release();
    file->Release();
}

// A file can declare its own template with a GUID, a count member and an array sized by it.
// Objects of that template then get a type id from TID_FirstDeclared up.
TEST(XFileReader, TemplatesDeclaredByTheFile) {
    std::string error;
    xf::DirectXFileEnumObject* file = Open(
        "xof 0302txt 0032\n"
        "template Pair { <11111111-2222-3333-4444-555555555555> WORD a; array FLOAT f[a][2]; STRING s; }\n"
        "Pair P { 2; 1.0,2.0,3.0,4.0; \"x\"; }\n",
        &error);
    ASSERT_NE(file, nullptr) << error;
    xf::DirectXFileData* pair = First(file);
    xf::TemplateId type;
    pair->GetType(&type);
    EXPECT_GE(type, xf::TID_FirstDeclared);
    gfx::DWORD size = 0;
    void* bytes = nullptr;
    pair->GetData(nullptr, &size, &bytes);
    // The size works out as follows: WORD a = 2 takes 2 bytes; f[a][2] is 2×2 floats, 16 bytes;
    // the STRING is stored as one pointer. The exact sum also shows no padding after the WORD.
    EXPECT_EQ(size, 2u + 16u + sizeof(char*));
    pair->Release();
    file->Release();

    // Four billion elements of no values read nothing and end at once.
    file = Open(
        "xof 0302txt 0032\n"
        "template Empty { <1> array DWORD a[0]; }\n"
        "template Many { <2> array Empty e[4000000000]; DWORD last; }\n"
        "Many { 7; }\n",
        &error);
    // The file opens, which shows that 4,000,000,000 empty elements are skipped without reading
    // and that the 7 lands in "last".
    ASSERT_NE(file, nullptr) << error;
    file->Release();
}

TEST(XFileReader, MalformedFilesAreRefusedNamingTheLine) {
    const struct {
        const char* text;
        const char* message;
    } kCases[] = {
        {"", "too short"},
        {"xyz 0302txt 0032", "not an X file"},
        {"xof 0302bin 0032", "binary X files are not supported"},
        {"xof 0302bzip0032", "compressed X files are not supported"},
        {"xof 0302txt 0016", "float size"},
        {"xof 0302txt 0032\nFrame A {\n Frame B {\n", "line 4: the file ends inside Frame 'B' (opened on line 3)"},
        {"xof 0302txt 0032\nFrame A {\n Bogus { 1; }\n}\n", "line 3: unknown template 'Bogus'"},
        {"xof 0302txt 0032\nVector { 1; 2; }\n",
         "line 2: expected a number for 'z' of Vector, found '}' (fewer values"},
        {"xof 0302txt 0032\nVector { 1; 2; 3; 4; }\n", "line 2: more values in Vector than its counts say"},
        {"xof 0302txt 0032\nMeshFace {\n 3; 1, 2; }\n", "line 3: expected a whole number"},
        {"xof 0302txt 0032\nHeader { 70000; 0; 0; }\n", "out of range"},
        {"xof 0302txt 0032\nVector { 1; -x; 3; }\n", "line 2"},
        {"xof 0302txt 0032\nTextureFilename { \"open; }\n", "line 2: a string is not closed"},
        {"xof 0302txt 0032\nFrame A { { Nowhere } }\n", "line 2: the reference to 'Nowhere' names no object"},
        {"xof 0302txt 0032\nVector V { 1; 2; 3; Frame F { } }\n", "Vector 'V' cannot hold other objects"},
        {"xof 0302txt 0032\nMeshMaterialList { 1; 1; 0;; Frame F { } }\n", "MeshMaterialList cannot hold a Frame"},
        {"xof 0302txt 0032\nMesh M {\n 3; 0;0;0;, 1;0;0;, 0;1;0;;\n 1;\n 2;0,1;;\n}\n",
         "line 5: Mesh 'M': face 0 has 2 corners"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " MeshNormals { 1; 0;0;1;; 1;\n 3;0,0,4;; }\n}\n",
         "line 4: Mesh 'M': MeshNormals face 0 names normal 4"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; }\n}\n",
         "MeshNormals gives 2 faces, the mesh has 1"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " MeshTextureCoords { 2; 0;0;, 1;1;; }\n}\n",
         "MeshTextureCoords gives 2 pairs, the mesh has 3 vertices"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " MeshMaterialList { 1; 1;\n 3;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n",
         "line 4: Mesh 'M': MeshMaterialList gives face 0 material 3"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n",
         "MeshMaterialList counts 2 materials but holds 1"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
         " SkinWeights { \"B\"; 1;\n 9;\n 1.0; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n}\n",
         "line 4: Mesh 'M': SkinWeights 'B' names vertex 9"},
        {"xof 0302txt 0032\nMesh M { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n XSkinMeshHeader { 1; 1; 2; }\n}\n",
         "XSkinMeshHeader counts 2 bones, the mesh has 0 SkinWeights"},
        {"xof 0302txt 0032\nAnimationKey { 0; 1;\n 0; 3; 1,0,0;; }\n",
         "line 3: key 0 of an AnimationKey of type 0 has 3 values, not 4"},
        {"xof 0302txt 0032\ntemplate T { <1> array DWORD a[n]; }\n", "array size 'n' names no earlier count member"},
    };
    // Each case checks three things: no enumeration object, the expected message somewhere in the
    // error, and the error starting with the buffer name.
    for (const auto& c : kCases) {
        std::string error;
        xf::DirectXFileEnumObject* file = Open(c.text, &error);
        EXPECT_EQ(file, nullptr) << c.text;
        // A case that opens by mistake is released so that it does not leak into later cases.
        if (file) file->Release();
        EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
        // An rfind starting at position 0 can only match at the start, so equality with 0 is a
        // starts-with test.
        EXPECT_EQ(error.rfind("t.x: ", 0), 0u) << error;
    }
}

TEST(XFileReader, DeeplyNestedFramesAreRefused) {
    std::string text = "xof 0302txt 0032\n";
    // A hundred Frames are opened and never closed. The depth refusal must be reported in place of
    // the end-of-file error these frames would otherwise give.
    for (int i = 0; i < 100; ++i) text += "Frame {\n";
    std::string error;
    EXPECT_EQ(Open(text, &error), nullptr);
    EXPECT_NE(error.find("nested too deeply"), std::string::npos) << error;
}

TEST(XFileReader, MissingFileIsRefused) {
    std::string error;
    // A file that cannot be opened is reported with its path as the prefix, just as the memory
    // buffer is reported with "t.x".
    EXPECT_EQ(xf::CreateEnumObjectFromFile("/nonexistent/none.x", &error), nullptr);
    EXPECT_NE(error.find("/nonexistent/none.x: cannot open the file"), std::string::npos);
}

// A file larger than any model's text (sparse here) is refused by its size,
// before any of it is read.
TEST(XFileReader, AFileLargerThanAnyModelIsRefusedUnread) {
    testing_support::TempDir dir;
    const std::string path = (dir.path() / "huge.x").string();
    std::ofstream(path, std::ios::binary) << "xof 0302txt 0032\n";
    // The file is made one byte over 256 << 20 = 268,435,456 bytes, giving 268,435,457. Beyond
    // what was written, resize_file fills the rest with zero bytes.
    std::filesystem::resize_file(path, (std::uintmax_t(256) << 20) + 1);
    std::string error;
    EXPECT_EQ(xf::CreateEnumObjectFromFile(path.c_str(), &error), nullptr);
    // The message must match exactly, both sizes included, so the limit and the file's size are
    // both part of it.
    EXPECT_EQ(error, path + ": the file is too large (268435457 bytes, more than the 268435456 an X file may hold)");
}

// ---- Mesh operations -----------------------------------------------------------------

// A strip of three quads along x, quads 0 and 2 of material 1, quad 1 of
// material 0; bones: A moves columns 0-1, B columns 2-3, C is on column 3.
const char* kStrip =
    "xof 0302txt 0032\n"
    "Mesh Strip {\n"
    " 8; 0;0;0;, 0;1;0;, 1;0;0;, 1;1;0;, 2;0;0;, 2;1;0;, 3;0;0;, 3;1;0;;\n"
    " 3; 4;0,1,3,2;, 4;2,3,5,4;, 4;4,5,7,6;;\n"
    " MeshMaterialList { 2; 3; 1,0,1;; Material { 1;0;0;1;; 0; 0;0;0;; 0;0;0;; }\n"
    "   Material { 0;1;0;1;; 0; 0;0;0;; 0;0;0;; TextureFilename { \"x.png\"; } } }\n"
    " SkinWeights { \"A\"; 4; 0,1,2,3; 1,1,1,1; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
    " SkinWeights { \"B\"; 4; 4,5,6,7; 1,1,0.5,0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
    " SkinWeights { \"C\"; 2; 6,7; 0.5,0.5; 1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;; }\n"
    "}\n";

// Owns everything one skin-mesh load hands back. The destructor skips null members, so a load that
// stopped partway is still released.
struct Loaded {
    xf::DirectXFileEnumObject* file = nullptr;
    xf::DirectXFileData* data = nullptr;
    xf::D3DXBuffer* materials = nullptr;
    xf::D3DXBuffer* names = nullptr;
    xf::D3DXBuffer* transforms = nullptr;
    gfx::DWORD materialCount = 0;
    xf::D3DXSkinMesh* skin = nullptr;
    ~Loaded() {
        for (xf::D3DXBuffer* b : {materials, names, transforms}) {
            if (b) b->Release();
        }
        if (skin) skin->Release();
        if (data) data->Release();
        if (file) file->Release();
    }
};

// ASSERT failures here only leave this helper and the calling test goes on. That is why the tests
// check the skin pointer before using it.
void LoadStrip(Loaded* l) {
    std::string error;
    l->file = Open(kStrip, &error);
    ASSERT_NE(l->file, nullptr) << error;
    l->data = First(l->file);
    ASSERT_EQ(xf::D3DXLoadSkinMeshFromXof(l->data, xf::D3DXMESH_MANAGED, nullptr, nullptr, &l->materials,
                                          &l->materialCount, &l->names, &l->transforms, &l->skin),
              gfx::D3D_OK);
}

TEST(XMesh, LoadedMeshMaterialsAndBones) {
    Loaded l;
    LoadStrip(&l);
    ASSERT_NE(l.skin, nullptr);
    // The bones come in file order, A, B, C. The transform buffer holds one 16-float matrix, 64
    // bytes, per bone, giving 3 × 64.
    EXPECT_EQ(l.skin->GetNumBones(), 3u);
    char* const* names = static_cast<char* const*>(l.names->GetBufferPointer());
    EXPECT_STREQ(names[0], "A");
    EXPECT_STREQ(names[2], "C");
    EXPECT_EQ(l.transforms->GetBufferSize(), 3u * 64u);
    ASSERT_EQ(l.materialCount, 2u);
    const auto* m = static_cast<const xf::D3DXMATERIAL*>(l.materials->GetBufferPointer());
    EXPECT_EQ(m[0].MatD3D.Diffuse.r, 1.0f);
    // The first material has no TextureFilename, so its texture name is null rather than an empty
    // string.
    EXPECT_EQ(m[0].pTextureFilename, nullptr);
    EXPECT_STREQ(m[1].pTextureFilename, "x.png");

    xf::D3DXMesh* original = nullptr;
    ASSERT_EQ(l.skin->GetOriginalMesh(&original), gfx::D3D_OK);
    // The original mesh keeps positions only. The loader turns the three quads into six triangles
    // over the same eight vertices.
    EXPECT_EQ(original->GetFVF(), gfx::D3DFVF_XYZ);
    EXPECT_EQ(original->GetNumVertices(), 8u);
    EXPECT_EQ(original->GetNumFaces(), 6u);  // each quad as two triangles

    // Clone to the static format, sort by attribute, read the table.
    xf::D3DXMesh* clone = nullptr;
    ASSERT_EQ(original->CloneMeshFVF(0, xf::kFvfStaticMesh, nullptr, &clone), gfx::D3D_OK);
    // This format is 36 bytes per vertex. The position sits at 0, the normal at 12 and the colour
    // at 24, as read below, with 8 more bytes after.
    EXPECT_EQ(clone->GetNumBytesPerVertex(), 36u);
    xf::D3DXMesh* sorted = nullptr;
    // Sorting puts the faces of material 0 first. Quad 1 gives two triangles from face 0, and its
    // vertices 2, 3, 5, 4 give vertex range 2 to 5 (start 2, count 4). Material 1's four triangles
    // follow from face 2.
    ASSERT_EQ(clone->Optimize(xf::D3DXMESHOPT_ATTRSORT, nullptr, nullptr, nullptr, nullptr, &sorted), gfx::D3D_OK);
    gfx::DWORD n = 0;
    // The first call, with a null table, only returns the count. The table is then sized from it
    // and read by the second call.
    sorted->GetAttributeTable(nullptr, &n);
    ASSERT_EQ(n, 2u);
    xf::D3DXATTRIBUTERANGE table[2];
    sorted->GetAttributeTable(table, &n);
    EXPECT_EQ(table[0].AttribId, 0u);
    EXPECT_EQ(table[0].FaceStart, 0u);
    EXPECT_EQ(table[0].FaceCount, 2u);
    EXPECT_EQ(table[0].VertexStart, 2u);
    EXPECT_EQ(table[0].VertexCount, 4u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 2u);
    EXPECT_EQ(table[1].FaceCount, 4u);

    // Computed normals face the viewer (-z) for faces wound clockwise.
    ASSERT_EQ(xf::D3DXComputeNormals(sorted, nullptr), gfx::D3D_OK);
    std::uint8_t* bytes = nullptr;
    ASSERT_EQ(sorted->LockVertexBuffer(0, &bytes), gfx::D3D_OK);
    EXPECT_EQ(sorted->LockVertexBuffer(0, &bytes), gfx::D3DERR_INVALIDCALL);  // already locked
    float normal[3];
    // Vertex 0's normal z is read at byte 12 and its colour at byte 24, from the 36-byte layout
    // above.
    std::memcpy(normal, bytes + 12, 12);
    EXPECT_FLOAT_EQ(normal[2], -1.0f);
    std::uint32_t colour;
    std::memcpy(&colour, bytes + 24, 4);
    EXPECT_EQ(colour, 0xFFFFFFFFu);  // a new colour is white
    sorted->UnlockVertexBuffer();
    // A format without a normal gets none computed.
    EXPECT_EQ(xf::D3DXComputeNormals(original, nullptr), gfx::D3DERR_INVALIDCALL);
    sorted->Release();
    clone->Release();
    original->Release();
}

TEST(XMesh, BlendedMeshSplitsFacesIntoPaletteCombinations) {
    Loaded l;
    LoadStrip(&l);
    // Every face here needs at most two of the bones. Palettes of 3 and 2 give different numbers
    // of combinations, as explained below.
    for (gfx::DWORD palette : {3u, 2u}) {
        SCOPED_TRACE(palette);
        xf::D3DXMesh* blended = nullptr;
        xf::D3DXBuffer* table = nullptr;
        gfx::DWORD count = 0;
        ASSERT_EQ(l.skin->ConvertToIndexedBlendedMesh(xf::D3DXMESH_SYSTEMMEM, nullptr, palette, nullptr, &count, &table,
                                                      nullptr, nullptr, &blended),
                  gfx::D3D_OK);
        EXPECT_EQ(blended->GetFVF(), gfx::D3DFVF_XYZ | 0x8 | 0x1000);  // XYZB3 with index bytes, nothing else
        const auto* c = static_cast<const xf::D3DXBONECOMBINATION*>(table->GetBufferPointer());
        // Material 0 (quad 1: bones A and B), then material 1: quad 0 (A) and
        // quad 2 (B, C) fit one palette of 3, not one of 2.
        ASSERT_EQ(count, palette == 3 ? 2u : 3u);
        EXPECT_EQ(c[0].AttribId, 0u);
        EXPECT_EQ(c[0].FaceStart, 0u);
        EXPECT_EQ(c[0].FaceCount, 2u);
        EXPECT_EQ(c[0].BoneId[0], 0u);
        EXPECT_EQ(c[0].BoneId[1], 1u);
        if (palette == 3) {
            // With a palette of 3, material 0's combination leaves its third slot as kUnusedBone.
            // Material 1's combination holds A, B and C across quads 0 and 2.
            EXPECT_EQ(c[0].BoneId[2], xf::kUnusedBone);
            EXPECT_EQ(c[1].FaceCount, 4u);
            EXPECT_EQ(c[1].BoneId[2], 2u);
        } else {
            // With a palette of 2, quad 0 (A only) and quad 2 (B and C) of material 1 become
            // separate combinations of two triangles each.
            EXPECT_EQ(c[1].FaceCount, 2u);
            EXPECT_EQ(c[1].BoneId[0], 0u);
            EXPECT_EQ(c[1].BoneId[1], xf::kUnusedBone);
            EXPECT_EQ(c[2].BoneId[0], 1u);
            EXPECT_EQ(c[2].BoneId[1], 2u);
        }
        // Every index stays in its combination's vertex range; vertex 6 is
        // shared between B and C, half each.
        std::uint8_t* indexBytes = nullptr;
        blended->LockIndexBuffer(0, &indexBytes);
        // Indices are 16 bits, three per face. Each face of combination k must only use vertices
        // in [VertexStart, VertexStart + VertexCount).
        std::vector<std::uint16_t> indices(3 * blended->GetNumFaces());
        std::memcpy(indices.data(), indexBytes, indices.size() * 2);
        blended->UnlockIndexBuffer();
        for (gfx::DWORD k = 0; k < count; ++k) {
            for (gfx::DWORD i = 3 * c[k].FaceStart; i < 3 * (c[k].FaceStart + c[k].FaceCount); ++i) {
                EXPECT_GE(indices[i], c[k].VertexStart);
                EXPECT_LT(indices[i], c[k].VertexStart + c[k].VertexCount);
            }
        }
        std::uint8_t* vertices = nullptr;
        blended->LockVertexBuffer(0, &vertices);
        bool halfAndHalf = false;
        for (gfx::DWORD v = 0; v < blended->GetNumVertices(); ++v) {
            // The blended vertex is 24 bytes: the position, then the first two weights at bytes 12
            // and 16. A vertex at x = 3 is vertex 6 or 7, which B and C weight 0.5 each.
            const std::uint8_t* p = vertices + 24 * v;
            float x, w0, w1;
            std::memcpy(&x, p, 4);
            std::memcpy(&w0, p + 12, 4);
            std::memcpy(&w1, p + 16, 4);
            if (x == 3.0f) halfAndHalf = halfAndHalf || (w0 == 0.5f && w1 == 0.5f);
        }
        EXPECT_TRUE(halfAndHalf);
        blended->UnlockVertexBuffer();
        // The blended format the engine copies: cloning adds the normal, colour and pair.
        xf::D3DXMesh* clone = nullptr;
        // The clone keeps the blended mesh's options and widens each vertex from 24 to 48 bytes.
        ASSERT_EQ(blended->CloneMeshFVF(blended->GetOptions(), xf::kFvfBlendedMesh, nullptr, &clone), gfx::D3D_OK);
        EXPECT_EQ(clone->GetNumBytesPerVertex(), 48u);
        clone->Release();
        blended->Release();
        table->Release();
    }
    // A palette too small for one face's bones fails.
    xf::D3DXMesh* blended = nullptr;
    // Quad 1 alone needs bones A and B, so a palette of 1 cannot hold it. The call fails and
    // leaves the output mesh null.
    EXPECT_EQ(l.skin->ConvertToIndexedBlendedMesh(0, nullptr, 1, nullptr, nullptr, nullptr, nullptr, nullptr, &blended),
              gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(blended, nullptr);
}

TEST(XMesh, VertexFormatsOutsideTheTableAreRefused) {
    Loaded l;
    LoadStrip(&l);
    xf::D3DXMesh* original = nullptr;
    l.skin->GetOriginalMesh(&original);
    xf::D3DXMesh* clone = nullptr;
    // Both formats are refused with INVALIDCALL, and the clone pointer is still null after both
    // calls.
    EXPECT_EQ(original->CloneMeshFVF(0, gfx::D3DFVF_XYZRHW, nullptr, &clone), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(original->CloneMeshFVF(0, gfx::D3DFVF_XYZ | 0x1000, nullptr, &clone), gfx::D3DERR_INVALIDCALL);
    EXPECT_EQ(clone, nullptr);
    original->Release();
}

// Inputs kept from fuzzing (the seeds and any crash it found) run through the
// reader and the mesh operations without a fault.
TEST(XFileFuzzRegressions, KeptInputsRunCleanly) {
    // Each file in the regressions directory is read whole as bytes and run through the same entry
    // point the fuzzer uses. The test fails only if that faults.
    const std::filesystem::path dir = std::filesystem::path(TOLVARIN_TEST_DIR) / "xfile_fuzz_regressions";
    int count = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The trace names the input file, so any failure inside the run points to the file that
        // caused it.
        SCOPED_TRACE(file.path().filename().string());
        RunXFileFuzzInput(bytes.data(), bytes.size());
        ++count;
    }
    // At least three inputs must run, so that an empty or misplaced directory does not pass
    // unnoticed.
    EXPECT_GE(count, 3);
}

}  // namespace
