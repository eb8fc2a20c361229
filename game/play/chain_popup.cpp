/*
 * Turns the chain count into a fading row of icon, digits and label. Show picks the digit cells
 * and restarts the countdown, Tick runs it down, and Draw only reads both, so the number stays as
 * it was at the last Show. Cells and countdown are static, while each instance needs its own Load
 * before it can draw.
 */
#include "game/play/chain_popup.h"

#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/play/score.h"

#include <cstdio>

namespace {

constexpr RECT ICON_CELL = {0, 0, 20, 20};
constexpr RECT LABEL_CELL = {0, 56, 40, 77};
constexpr RECT EMPTY_SLOT = {0, 0, 1, 1};

RECT DigitCell(int d) {
    const LONG left = (d % 5) * 16;
    const LONG top = (d / 5) * 18 + 20;
    return {left, top, left + 16, top + 18};
}

} // namespace

Vector3 CChainPopup::lastKill_;
std::array<RECT, 4> CChainPopup::digitCells_ = {EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT, EMPTY_SLOT};
int CChainPopup::timer_ = 0;

bool CChainPopup::Load() {
    texture_ =
        CResourceCache::GetTexture(CModulePath().Join("chain.bmp"), 0xFF00FF00u, true, false);
    return texture_ != nullptr;
}

void CChainPopup::Hide() {
    timer_ = 0;
}

void CChainPopup::Show(const Vector3& position) {
    lastKill_ = position;
    char text[16];
    std::snprintf(text, sizeof(text), "%d", GetChain());
    // Nothing past the terminator is read, since the rest of the buffer is unset. A chain of 37
    // gives two digits and two empty slots; a five-digit one keeps its first four.
    bool ended = false;
    for (int slot = 0; slot < 4; ++slot) {
        const char c = ended ? '\0' : text[slot];
        if (c >= '0' && c <= '9') {
            digitCells_[slot] = DigitCell(c - '0');
        } else {
            ended = true;
            digitCells_[slot] = EMPTY_SLOT;
        }
    }
    timer_ = 150;
}

void CChainPopup::Tick() {
    if (timer_ > 0) {
        --timer_;
    }
}

void CChainPopup::Draw() {
    if (timer_ <= 0 || texture_ == nullptr) {
        return;
    }
    // The last 74 frames fade: 74 gives 251, 1 gives 3.
    const DWORD alpha = timer_ < 75 ? static_cast<DWORD>(timer_ * 3.4f) : 255u;
    const DWORD colour = alpha << 24 | 0xFFFFFFu;
    texture_->Draw(20, 0, &ICON_CELL, colour);
    int x = 40;
    for (const RECT& cell : digitCells_) {
        texture_->Draw(x, 0, &cell, colour);
        // Empty slots still advance one pixel, so 37 puts the label at 40 + 16 + 16 + 1 + 1 = 74.
        x += cell.right - cell.left;
    }
    texture_->Draw(x, 0, &LABEL_CELL, colour);
    texture_->Flush();
}
