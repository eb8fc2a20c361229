/*
 * Lets the player pick a short name from a glyph grid with the pad, storing sheet cell numbers and
 * turning them into text only on request. Load must succeed before anything is drawn, and Reset
 * starts an empty name. Each frame Input moves the cursor or edits the name and answers whether
 * editing goes on, while Draw shows the same state. Glyphs fill the name from the front and an end
 * mark follows them, so drawing and reading stop at the first mark.
 */
#include "game/scenes/name_entry.h"

#include <algorithm>

#include "game/engine/input_device.h"
#include "game/engine/module_path.h"
#include "game/engine/resource_cache.h"
#include "game/engine/sprite.h"
#include "game/engine/text_utils.h"

namespace {

constexpr int kGlyphWidth = 12;
constexpr int kGlyphHeight = 24;
constexpr int kSheetColumns = 10;
constexpr int kRows = 4;  // three glyph rows and the cancel row
constexpr int kRepeatFrames = 8;

// Cells run left to right, then down: glyph 37 is column 7 of row 3, so its corner is at (84, 72).
RECT GlyphCell(int glyph) {
    const int left = (glyph % kSheetColumns) * kGlyphWidth;
    const int top = (glyph / kSheetColumns) * kGlyphHeight;
    return RECT{left, top, left + kGlyphWidth, top + kGlyphHeight};
}

// The added count handles steps below zero, as C++ keeps the sign in %: Wrap(-1, 4) is (-1 + 4) %
// 4 = 3.
int Wrap(int value, int count) { return (value % count + count) % count; }

}  // namespace

CNameEntry::CNameEntry() { name_.fill(kEndMark); }

bool CNameEntry::Load(int maximum_length) {
    const CModulePath folder;
    glyphs_ = CResourceCache::GetTexture(folder.Join("font.bmp"), 0, false, true);
    cursor_ = CResourceCache::GetTexture(folder.Join("name_entry_cursor.bmp"), 0xFF00FF00u, true, false);
    slot_ = CResourceCache::GetTexture(folder.Join("name_entry.bmp"), 0, false, true);
    cancel_ = CResourceCache::GetTexture(folder.Join("name_entry_cancel.bmp"), 0, false, true);
    // Never more glyphs than the name can hold.
    maximum_length_ = std::clamp(maximum_length, 0, kCapacity);
    column_ = 0;
    row_ = 0;
    length_ = 0;
    blink_ = 0;
    colour_ = 0xFFFFFFFFu;
    // Centres the slots on an 800 pixel wide screen; 8 glyphs take 96 pixels and start at 352.
    name_x_ = (800 - maximum_length_ * kGlyphWidth) / 2;
    name_y_ = 200;
    grid_x_ = 220;
    grid_y_ = 250;
    input_ = CInputSystem::GetDevice(0);
    return glyphs_ != nullptr && cursor_ != nullptr && slot_ != nullptr && cancel_ != nullptr;
}

void CNameEntry::Reset() {
    blink_ = 0;
    repeat_ = 0;
    column_ = 0;
    row_ = 0;
    length_ = 0;
    name_.fill(kEndMark);
}

int CNameEntry::Input() {
    blink_ = (blink_ + 1) % 120;
    if (input_ == nullptr) {
        return kEditing;
    }
    if (input_->Pressed(BUTTON_SHOT)) {
        if (row_ == kCancelRow) {
            return kCancelled;
        }
        const int cell = row_ * kColumns + column_;
        // With a full name any glyph cell finishes the entry, and the chosen glyph is not stored.
        if (cell == kEndCell || length_ >= maximum_length_) {
            return kDone;
        }
        name_[static_cast<std::size_t>(length_)] = static_cast<std::uint8_t>(cell);
        ++length_;
    }
    if (input_->Pressed(BUTTON_BOMB) && length_ > 0) {
        --length_;
        // Restoring the mark keeps the name free of gaps and stale glyphs.
        name_[static_cast<std::size_t>(length_)] = kEndMark;
    }
    const bool up = input_->Held(BUTTON_UP);
    const bool down = input_->Held(BUTTON_DOWN);
    const bool left = input_->Held(BUTTON_LEFT);
    const bool right = input_->Held(BUTTON_RIGHT);
    // A held direction moves on its first frame and then every 8th, when the counter is 1 again.
    // Changing direction without letting go does not restart it.
    repeat_ = up || down || left || right ? (repeat_ + 1) % kRepeatFrames : 0;
    if (repeat_ == 1) {
        // On the cancel row left and right do nothing, so the column is still there when the
        // cursor goes back up.
        if (row_ != kCancelRow) {
            column_ = Wrap(column_ - (left ? 1 : 0) + (right ? 1 : 0), kColumns);
        }
        row_ = Wrap(row_ - (up ? 1 : 0) + (down ? 1 : 0), kRows);
    }
    return kEditing;
}

void CNameEntry::Draw() {
    if (glyphs_ == nullptr || cursor_ == nullptr || slot_ == nullptr || cancel_ == nullptr) {
        return;
    }
    for (int k = 0; k < kCapacity && name_[static_cast<std::size_t>(k)] != kEndMark; ++k) {
        const RECT cell = GlyphCell(name_[static_cast<std::size_t>(k)]);
        glyphs_->Draw(name_x_ + kGlyphWidth * k, name_y_, &cell, colour_);
    }
    const RECT slot{0, 0, 12, 32};
    for (int k = 0; k < maximum_length_; ++k) {
        slot_->Draw(name_x_ + kGlyphWidth * k, name_y_, &slot, colour_);
    }
    // Three sheet rows side by side make one grid row of 30 glyphs.
    for (int r = 0; r < 3; ++r) {
        for (int b = 0; b < 3; ++b) {
            // For r = 1 and b = 2 this is sheet row 5, glyphs 50 to 59, placed at x 460 and y 274.
            const int top = kGlyphHeight * (3 * r + b);
            const RECT strip{0, top, kSheetColumns * kGlyphWidth, top + kGlyphHeight};
            glyphs_->Draw(grid_x_ + kSheetColumns * kGlyphWidth * b, grid_y_ + kGlyphHeight * r, &strip,
                          colour_);
        }
    }
    const RECT cancel{0, 0, 72, 24};
    cancel_->DrawScaledCentered(grid_x_ + 180, grid_y_ + 84, &cancel, 1.0f, 1.0f, colour_);
    const RECT cursor{0, 0, 15, 15};
    // Grows from 0.75 to about 1.24 over 60 frames, then jumps back.
    const float scale = 0.75f + static_cast<float>(blink_ % 60) * 0.008333334f;
    if (row_ == kCancelRow) {
        cursor_->DrawScaledCentered(grid_x_ + 180, grid_y_ + 96, &cursor, scale, scale, 0xFFFFFFFFu);
    } else {
        cursor_->DrawScaledCentered(grid_x_ + kGlyphWidth * column_ + 6, grid_y_ + kGlyphHeight * row_ + 12,
                                    &cursor, scale, scale, 0xFFFFFFFFu);
    }
    // The flush order sets the layers: slots lie under the letters although they were queued
    // later, and the cursor comes out on top.
    slot_->Flush();
    glyphs_->Flush();
    cancel_->Flush();
    cursor_->Flush();
}

std::string CNameEntry::GetName() const {
    std::string name;
    for (const std::uint8_t glyph : name_) {
        if (glyph == kEndMark) {
            break;
        }
        // Only cells below the end cell are ever stored; the check keeps a NUL out of the text.
        const char character = NameEntryGlyphIndex(glyph);
        if (character != '\0') {
            name.push_back(character);
        }
    }
    // Short names are padded with spaces to one less than the maximum: with 8, a three-letter name
    // gains 4 spaces, while a full one is returned unpadded.
    const std::size_t padded = maximum_length_ > 1 ? static_cast<std::size_t>(maximum_length_ - 1) : 0;
    if (name.size() < padded) {
        name.append(padded - name.size(), ' ');
    }
    return name;
}
