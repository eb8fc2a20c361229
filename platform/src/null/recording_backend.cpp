#include "platform/src/d3d/render_backend.h"

namespace sorine::platform {
namespace {

// Draws nothing: the device itself records what it was asked to draw.
class RecordingBackend final : public RenderBackend {
public:
    int CreateTexture(int, int) override { return ++last_id_; }
    void DestroyTexture(int) override {}
    void UploadTexture(int, const std::uint32_t*) override {}
    void Clear(std::uint32_t) override {}
    void Draw(int, const std::vector<DrawVertex>&, const std::vector<int>&, const DrawState&) override {}
    void Present() override {}
    bool ReadBackBuffer(std::vector<std::uint32_t>&, int&, int&) override { return false; }

private:
    int last_id_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> CreateRecordingBackend() { return std::make_unique<RecordingBackend>(); }

}  // namespace sorine::platform
