/*
 * Checks the Direct3D device on the recording video backend: the boot log and result of creation,
 * the render states it sets, the frame calls, and index checking in draws. The creation cases are
 * data: each pairs a VideoScript, which says what the fake adapter offers or refuses, with
 * creation arguments and the expected log, put together from shared fragments. One parameterised
 * test runs them all. The remaining tests mostly start from the fixture's MakeDevice, then drive
 * the device and read back the recorded states, clears and draws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/engine/graphics_device.h"
#include "tests/engine/graphics_fixture.h"

namespace {

using sorine::test::RecordingDeviceTest;
using sorine::testing::VideoScript;

// Ends every line with CR LF, the last one too, as the log file does.
std::string Lines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) {
        out += line + "\r\n";
    }
    return out;
}

// Compared byte for byte, so the spelling and spacing here have to match what the log writes, odd
// as some of it looks. The same holds for the other line tables.
const std::vector<std::string> kHead = {
    "Direct3D Initialize Section---------------------------", "", "Direct3D Create ... Succussed",
    "-> ... Window Mode", "Adapter :Recording video device"};

// Builds the eight lines of the texture format list. The wanted line replaces the A8R8G8B8 entry,
// third in the list, when 32 bits are wanted, else the A4R4G4B4 entry at the end; the other of the
// two keeps its plain OK line. The caller passes the whole line, since a wanted format may also be
// logged as NG.
std::vector<std::string> FormatList(const char* wanted_line, bool wanted_is_32) {
    std::vector<std::string> list = {"Texture Format List", "　R:8 G:8 B:8     (24bit) -> ... NG  "};
    list.push_back(wanted_is_32 ? wanted_line : "　A:8 R:8 G:8 B:8 (32bit) -> ... OK  ");
    list.insert(list.end(), {"　X:8 R:8 G:8 B:8 (32bit) -> ... NG  ", "　R:5 G:6 B:6     (16bit) -> ... NG  ",
                             "　X:1 R:5 G:5 B:5 (16bit) -> ... NG  ", "　A:1 R:5 G:5 B:5 (16bit) -> ... NG  "});
    list.push_back(wanted_is_32 ? "　A:4 R:4 G:4 B:4 (16bit) -> ... OK  " : wanted_line);
    return list;
}

std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The lines for a VideoScript that leaves the texture capabilities at their defaults; capsLines
// changes them and spells out its own.
const std::vector<std::string> kCaps = {"-> ...", "Texture", "Texture Memory     :512 MB",
                                        "Max Texture Size   :2048 x 2048", "Alpha Pixel        :Enable",
                                        "Accept Rate        :2048"};
const std::vector<std::string> kAnisotropic = {"-> ...", "Texture Filter", "Type             :None",
                                               "Magnifying Filter:ENABLE", "Diminution Filter:ENABLE"};

// The three ints go to Create as they stand, after a fixed size of 800 x 600. `created` is its
// expected result, and a case that fails still has a log to match: the lines written up to the
// point of failure.
struct BootCase {
    const char* name;
    VideoScript script;
    int windowed;
    int depth;
    int filter;
    bool created;
    std::vector<std::string> log;
};
// GoogleTest finds this by argument type and prints the name in a failure, instead of dumping the
// bytes of the struct.
void PrintTo(const BootCase& c, std::ostream* os) { *os << c.name; }

VideoScript Desktop(D3DFORMAT format) {
    VideoScript s;
    s.desktop_format = format;
    return s;
}

std::vector<BootCase> BootCases() {
    std::vector<BootCase> cases;
    cases.push_back({"desktop32", Desktop(D3DFMT_X8R8G8B8), 1, 32, 3, true,
                     Join({kHead, {"[ PixelFormat ] \nA:0 R:8 G:8 B:8(32bit)", "Mode    : HAL"}, kCaps,
                           FormatList("[ A:8 R:8 G:8 B:8 (32bit) -> ... OK ]", true), kAnisotropic})});
    cases.push_back({"desktop16", Desktop(D3DFMT_R5G6B5), 1, 16, 3, true,
                     Join({kHead, {"[ PixelFormat ] \nR:5 G:6 B:5(16bit)", "Mode    : HAL"}, kCaps,
                           FormatList("[ A:4 R:4 G:4 B:4 (16bit) -> ... OK ]", false), kAnisotropic})});
    // The refusal shows in the log alone: the device is still created, and the test still expects
    // A4R4G4B4 as its texture format.
    VideoScript refused = Desktop(D3DFMT_A1R5G5B5);
    refused.refused_formats = {D3DFMT_A4R4G4B4};
    cases.push_back({"wanted16Refused", refused, 1, 16, 3, true,
                     Join({kHead, {"[ PixelFormat ] \nA:1 R:5 G:5 B:5(16bit)", "Mode    : HAL"}, kCaps,
                           FormatList("　A:4 R:4 G:4 B:4 (16bit) -> ... NG  ", false), kAnisotropic})});
    // Each script copies the one before and adds a failure, so the fallbacks are taken in turn:
    // hardware fails and REF is used, REF fails too and SOFTWARE is used, and with all three
    // failing there is no device.
    VideoScript ref = Desktop(D3DFMT_R8G8B8);
    ref.hal_fails = true;
    VideoScript soft = ref;
    soft.ref_fails = true;
    VideoScript none = soft;
    none.sw_fails = true;
    const std::vector<std::string> head24 = Join({kHead, {"[ PixelFormat ] \nR:8 G:8 B:8(24bit)"}});
    const std::vector<std::string> rest32 =
        Join({kCaps, FormatList("[ A:8 R:8 G:8 B:8 (32bit) -> ... OK ]", true), kAnisotropic});
    cases.push_back({"ref", ref, 1, 32, 3, true, Join({head24, {"Mode   : REF"}, rest32})});
    cases.push_back({"software", soft, 1, 32, 3, true, Join({head24, {"Mode   : SOFTWARE"}, rest32})});
    cases.push_back({"noDevice", none, 1, 32, 3, false, Join({head24, {"-->CreateDevice Error"}})});
    // The script lets device creation succeed, so it is the desktop format alone that stops this
    // case, before a pixel format line is written.
    cases.push_back({"unsupportedDesktop", Desktop(static_cast<D3DFORMAT>(27)), 1, 32, 3, false,
                     Join({kHead, {"Support Format None"}})});
    // Stops at the third line, before the window mode is logged, so kHead does not fit here.
    VideoScript no_object;
    no_object.create_fails = true;
    cases.push_back({"noDirect3D", no_object, 1, 32, 3, false,
                     {"Direct3D Initialize Section---------------------------", "", "Direct3D Create ... Failed"}});
    // Fails after the mode line and before the adapter line. With windowed 0 the mode reads
    // FullScreen.
    VideoScript no_mode = Desktop(D3DFMT_X8R8G8B8);
    no_mode.display_mode_fails = true;
    cases.push_back({"noDisplayMode", no_mode, 0, 32, 3, false,
                     {"Direct3D Initialize Section---------------------------", "", "Direct3D Create ... Succussed",
                      "-> ... FullScreen Mode"}});
    // An adapter that cannot be identified does not stop creation; a substitute line takes the
    // place of its name and the rest follows as usual.
    VideoScript unknown = Desktop(D3DFMT_X8R8G8B8);
    unknown.identifier_fails = true;
    cases.push_back({"unknownAdapter", unknown, 0, 32, 3, true,
                     Join({{"Direct3D Initialize Section---------------------------", "",
                            "Direct3D Create ... Succussed", "-> ... FullScreen Mode", "Adapte  :Uknown",
                            "[ PixelFormat ] \nA:0 R:8 G:8 B:8(32bit)", "Mode    : HAL"},
                           rest32})});
    // Ends after the filter type, so the four cases that use it differ in the magnifying and
    // diminution lines alone.
    const std::vector<std::string> head32 =
        Join({kHead, {"[ PixelFormat ] \nA:0 R:8 G:8 B:8(32bit)", "Mode    : HAL"}, kCaps,
              FormatList("[ A:8 R:8 G:8 B:8 (32bit) -> ... OK ]", true), {"-> ...", "Texture Filter",
                                                                           "Type             :None"}});
    // For filter 1 the second line carries a different label from the other filters.
    cases.push_back({"point", Desktop(D3DFMT_X8R8G8B8), 1, 32, 1, true,
                     Join({head32, {"Magnifying Filter:ENABLE", "D3DTSS_MINFILTER:ENABLE"}})});
    cases.push_back({"linear", Desktop(D3DFMT_X8R8G8B8), 1, 32, 2, true,
                     Join({head32, {"Magnifying Filter:ENABLE", "Diminution Filter:ENABLE"}})});
    // 7 is none of the filters used in the other cases. Both lines read None, and creation still
    // succeeds.
    cases.push_back({"noFilter", Desktop(D3DFMT_X8R8G8B8), 1, 32, 7, true,
                     Join({head32, {"Magnifying Filter:None", "Diminution Filter:None"}})});
    // Refused sampler states are reported as DISABLE but do not make creation fail.
    VideoScript sampler = Desktop(D3DFMT_X8R8G8B8);
    sampler.sampler_fails = true;
    cases.push_back({"samplerRefused", sampler, 1, 32, 3, true,
                     Join({head32, {"Magnifying Filter:DISABLE", "Diminution Filter:DISABLE"}})});
    VideoScript caps = Desktop(D3DFMT_X8R8G8B8);
    // The script counts bytes and the log megabytes: 64 << 20 is 67108864 and is logged as 64 MB.
    caps.texture_memory = 64u << 20;
    // The alpha capability bit is absent from this value, hence the Disable in the alpha line.
    caps.texture_caps = D3DPTEXTURECAPS_POW2;
    caps.max_texture_size = 1024;
    caps.max_aspect = 8;
    cases.push_back({"capsLines", caps, 1, 32, 3, true,
                     Join({kHead, {"[ PixelFormat ] \nA:0 R:8 G:8 B:8(32bit)", "Mode    : HAL", "-> ...", "Texture",
                                   "Texture Memory     :64 MB", "Max Texture Size   :1024 x 1024",
                                   "Alpha Pixel        :Disable", "Accept Rate        :8"},
                           FormatList("[ A:8 R:8 G:8 B:8 (32bit) -> ... OK ]", true), kAnisotropic})});
    return cases;
}

class DeviceReport : public RecordingDeviceTest, public ::testing::WithParamInterface<BootCase> {};

// The script is set before the device exists, because Create is what consults it. The log is read
// after the device has gone, so anything written during destruction would be compared as well.
TEST_P(DeviceReport, BootLogByteForByte) {
    const BootCase& c = GetParam();
    sorine::testing::SetVideoScript(c.script);
    {
        // The scope ends the device before the global pointer is checked for null.
        CGraphicsDevice device;
        EXPECT_EQ(device.Create(800, 600, c.windowed, c.depth, c.filter), c.created);
        EXPECT_EQ(GetD3DDevice() != nullptr, c.created);
        if (c.created) {
            // Follows from the requested depth, not the desktop: 16 gives A4R4G4B4 and 32 gives
            // A8R8G8B8, also on the 24-bit desktop.
            EXPECT_EQ(GetTextureFormat(), c.depth == 16 ? D3DFMT_A4R4G4B4 : D3DFMT_A8R8G8B8);
            EXPECT_EQ(GetScreenWidth(), 800);
            EXPECT_EQ(GetScreenHeight(), 600);
            // One clear after creation, in the default clear colour.
            ASSERT_EQ(sorine::testing::GetVideoRecord().clears.size(), 1u);
            EXPECT_EQ(sorine::testing::GetVideoRecord().clears[0], 0xFFC0C0C0u);
        }
    }
    EXPECT_EQ(GetD3DDevice(), nullptr);
    EXPECT_EQ(folder_.Read("bootlog.txt"), Lines(c.log));
}

// GoogleTest builds test names from these, so a case name must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, DeviceReport, ::testing::ValuesIn(BootCases()),
                         [](const auto& info) { return std::string(info.param.name); });

class Device : public RecordingDeviceTest {};

TEST_F(Device, FixedStatesAndSecondCreation) {
    MakeDevice();
    using sorine::testing::CurrentRenderState;
    EXPECT_EQ(CurrentRenderState(D3DRS_ALPHABLENDENABLE), 1u);
    EXPECT_EQ(CurrentRenderState(D3DRS_ALPHATESTENABLE), 1u);
    EXPECT_EQ(CurrentRenderState(D3DRS_ZWRITEENABLE), 0u);
    // MakeDevice asks for filter 3, the one that selects anisotropic filtering.
    EXPECT_EQ(sorine::testing::CurrentSamplerState(D3DSAMP_MAGFILTER), static_cast<DWORD>(D3DTEXF_ANISOTROPIC));
    EXPECT_EQ(sorine::testing::CurrentSamplerState(D3DSAMP_MAXANISOTROPY), 2u);
    const std::string log = folder_.Read("bootlog.txt");
    // A second creation changes nothing and writes nothing.
    EXPECT_TRUE(CreateD3DDevice(640, 480, 0, 16, 1));
    EXPECT_EQ(folder_.Read("bootlog.txt"), log);
    // The second call asked for 640 x 480 and got true, yet the size of the first creation stands.
    EXPECT_EQ(GetScreenWidth(), 800);
}

TEST_F(Device, SecondCreationAfterAFailureStaysAFailure) {
    VideoScript script;
    script.desktop_format = static_cast<D3DFORMAT>(27);
    sorine::testing::SetVideoScript(script);
    CGraphicsDevice device;
    EXPECT_FALSE(device.Create(800, 600, 1, 32, 3));
    // The desktop format is valid by now, so the second refusal must be carried over from the
    // first attempt while that device object is still alive.
    script.desktop_format = D3DFMT_X8R8G8B8;
    sorine::testing::SetVideoScript(script);
    EXPECT_FALSE(CreateD3DDevice(800, 600, 1, 32, 3));
}

TEST_F(Device, BlendModeTable) {
    MakeDevice();
    struct Row {
        int mode;
        DWORD src;
        DWORD dest;
    };
    const Row rows[] = {{BLEND_COPY, D3DBLEND_ONE, D3DBLEND_ZERO},
                        {BLEND_ALPHA, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                        {BLEND_ADD, D3DBLEND_SRCALPHA, D3DBLEND_ONE},
                        {BLEND_ALPHA2, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA},
                        {BLEND_MULTIPLY, D3DBLEND_ZERO, D3DBLEND_SRCCOLOR},
                        {BLEND_ADD_ONE, D3DBLEND_ONE, D3DBLEND_ONE},
                        {BLEND_BRIGHTEN, D3DBLEND_DESTCOLOR, D3DBLEND_ONE},
                        {BLEND_INVERT, D3DBLEND_INVDESTCOLOR, D3DBLEND_ZERO}};
    // BLEND_INVERT has to stay last: no other row uses INVDESTCOLOR as its source factor, so a
    // mode outside the table that fell back to another row would show up in the next loop.
    for (const Row& row : rows) {
        SetBlendMode(row.mode);
        EXPECT_EQ(sorine::testing::CurrentRenderState(D3DRS_SRCBLEND), row.src) << row.mode;
        EXPECT_EQ(sorine::testing::CurrentRenderState(D3DRS_DESTBLEND), row.dest) << row.mode;
    }
    // Outside the table the factors stay as they were (here BLEND_INVERT's).
    for (int mode : {8, -1, 100}) {
        SetBlendMode(mode);
        EXPECT_EQ(sorine::testing::CurrentRenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_INVDESTCOLOR));
        EXPECT_EQ(sorine::testing::CurrentRenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_ZERO));
    }
}

TEST_F(Device, FrameCallsAndClearColour) {
    // Present before creation does nothing.
    {
        CGraphicsDevice early;
        early.Present();
        EXPECT_EQ(sorine::testing::GetVideoRecord().presents, 0);
    }
    MakeDevice();
    // Drops the clear made during creation, so the counts below describe exactly one frame.
    sorine::testing::ClearVideoRecord();
    // Each component keeps its low 8 bits: 0x112 becomes 0x12, 0x34 stays, -1 becomes 0xFF. With
    // full alpha in front this gives 0xFF1234FF.
    device_->SetClearColor(0x112, 0x34, -1);
    device_->BeginFrame();
    device_->EndFrame();
    device_->Present();
    const auto& record = sorine::testing::GetVideoRecord();
    ASSERT_EQ(record.clears.size(), 1u);
    EXPECT_EQ(record.clears[0], 0xFF1234FFu);
    EXPECT_EQ(record.scenes_begun, 1);
    EXPECT_EQ(record.scenes_ended, 1);
    EXPECT_EQ(record.presents, 1);
}

// An indexed draw takes only indices within its vertex range, [min_index, min_index + count):
// one index outside it refuses the whole draw, and nothing of it is drawn.
TEST_F(Device, IndexedDrawsTakeOnlyIndicesWithinTheirVertices) {
    MakeDevice();
    IDirect3DDevice9* device = GetD3DDevice();
    ASSERT_NE(device, nullptr);
    // Has to match the vertices below: four floats of position, a colour and two texture
    // coordinates, 28 bytes in all.
    ASSERT_EQ(device->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1), D3D_OK);
    // Eight vertices, more than the ranges starting at 0 and 2 cover. Index 6 with range 2+4 thus
    // lies inside the array and must be refused for the range alone, while index 9 lies outside
    // both.
    std::vector<sorine::testing::RecordedVertex> vertices(8);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i] = {static_cast<float>(i * 10), static_cast<float>(i * 5), 0.0f, 1.0f, 0xFFFFFFFFu, 0.0f, 0.0f};
    }
    struct Case {
        UINT min_index;
        UINT count;
        std::vector<WORD> indices;
        bool drawn;
    };
    // A range 2+4 admits indices 2 to 5, so {2, 3, 5, 5, 4, 2} is drawn and 1 or 6 is refused. In
    // the last case the indices do lie within their range, but 65533 + 4 = 65537 reaches past
    // 65536, the number of values a 16-bit index can take, so the range itself is refused.
    const Case cases[] = {
        {0, 4, {0, 1, 2, 0, 2, 3}, true},
        {0, 4, {0, 1, 4}, false},         // one past the range
        {2, 4, {2, 3, 5, 5, 4, 2}, true},
        {2, 4, {1, 2, 3}, false},         // below the first vertex
        {2, 4, {2, 3, 6}, false},         // one past, with an offset range
        {0, 4, {0, 1, 2, 0, 2, 9}, false},  // the bad one last
        {65533, 4, {65533, 65534, 65535}, false},  // a range beyond 16-bit indices
    };
    for (const Case& c : cases) {
        // Cleared for each case, so a refused draw must leave the list empty and an accepted one
        // exactly one entry.
        sorine::testing::ClearVideoRecord();
        // The index count has to be a multiple of three, since the primitive count is derived from
        // it: six indices make two triangles.
        const HRESULT result = device->DrawIndexedPrimitiveUP(
            D3DPT_TRIANGLELIST, c.min_index, c.count, static_cast<UINT>(c.indices.size() / 3), c.indices.data(),
            D3DFMT_INDEX16, vertices.data(), sizeof(sorine::testing::RecordedVertex));
        const auto& draws = sorine::testing::GetVideoRecord().draws;
        // The cases have no names, so the range and last index identify the one that failed.
        SCOPED_TRACE(testing::Message() << "range " << c.min_index << "+" << c.count << ", last index "
                                        << c.indices.back());
        if (c.drawn) {
            EXPECT_EQ(result, D3D_OK);
            // Stops here if nothing was recorded, as draws[0] would then read past the end.
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0].indices, c.indices);
        } else {
            EXPECT_EQ(result, D3DERR_INVALIDCALL);
            EXPECT_TRUE(draws.empty());
        }
    }
}

}  // namespace
