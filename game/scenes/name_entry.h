// A name typed on screen by picking glyphs from a grid of 30 columns and three rows, with an
// end cell and a cancel button below; the replay slot scene asks for its player name with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/win_types.h"

class CInputDevice;
class CSprite;

class CNameEntry {
public:
    static constexpr int kEditing = 0;
    static constexpr int kDone = 1;
    static constexpr int kCancelled = 2;

    static constexpr std::uint8_t kEndMark = 90;
    static constexpr int kEndCell = 89;
    static constexpr int kColumns = 30;
    static constexpr int kCancelRow = 3;
    static constexpr int kCapacity = 64;

    CNameEntry();

    // The four pictures (false when one is missing) and the layout for `maximum_length` glyphs.
    bool Load(int maximum_length);
    void Reset();
    // One frame of input: kEditing, kDone or kCancelled.
    int Input();
    void Draw();
    // The entered characters, padded with blanks to one less than the maximum length.
    std::string GetName() const;

    void SetColour(DWORD colour) { colour_ = colour; }

    // Read-only views for tests.
    std::uint8_t Glyph(int k) const { return name_[static_cast<std::size_t>(k)]; }
    int MaximumLength() const { return maximum_length_; }
    int Column() const { return column_; }
    int Row() const { return row_; }
    int Length() const { return length_; }
    int Blink() const { return blink_; }
    DWORD Colour() const { return colour_; }
    int NameX() const { return name_x_; }

private:
    std::array<std::uint8_t, kCapacity> name_;
    int maximum_length_ = 0;
    CSprite* glyphs_ = nullptr;  // the pictures belong to the resource cache
    CSprite* cursor_ = nullptr;
    CSprite* slot_ = nullptr;
    CSprite* cancel_ = nullptr;
    int column_ = 0;
    int row_ = 0;
    int length_ = 0;
    int blink_ = 0;
    DWORD colour_ = 0xFFFFFFFFu;
    int name_x_ = 0;
    int name_y_ = 200;
    int grid_x_ = 220;
    int grid_y_ = 250;
    CInputDevice* input_ = nullptr;
    int repeat_ = 0;
};
