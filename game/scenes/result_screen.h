// The stage clear screen: the bonus of the cleared stage (clear mode, bombs left, longest
// chain, boss time, stage score), added to the score at once, shown with a rank over the
// heroine's clear picture until a button is pressed.
#pragma once

#include <array>
#include <cstdint>

#include "platform/win_types.h"

class CSprite;

class CResultScreen {
public:
    static constexpr int kHidden = 0;
    static constexpr int kPictureIn = 1;
    static constexpr int kLayerIn = 2;
    static constexpr int kWaiting = 3;
    static constexpr int kDone = 5;
    using Cells = std::array<RECT, 7>;

    bool Load();
    void Start(int mode, std::uint32_t boss_frames);
    void Update();
    void Draw();
    bool IsBusy() const { return state_ >= kPictureIn && state_ <= kWaiting; }
    void Close() { state_ = kHidden; }

    // The seven digit cells of a number, right-aligned; a character that is not a digit (a
    // blank) is an empty cell.
    static Cells FormatNumber(std::uint32_t number);
    static std::uint32_t TimeBonus(std::uint32_t boss_frames);
    static int RankOf(int mode, std::uint32_t total);

    int State() const { return state_; }
    int Rank() const { return rank_; }
    int PictureAlpha() const { return picture_alpha_; }
    int LayerAlpha() const { return layer_alpha_; }
    int Grey() const { return grey_; }
    // Clear, bomb, chain and time bonus, stage score, total.
    const std::array<std::uint32_t, 6>& Numbers() const { return values_; }
    const std::array<Cells, 6>& NumberCells() const { return numbers_; }

private:
    CSprite* clear_picture_ = nullptr;
    CSprite* layer_picture_ = nullptr;
    CSprite* digits_picture_ = nullptr;
    CSprite* rank_picture_ = nullptr;
    int state_ = kHidden;
    int picture_alpha_ = 0;
    int layer_alpha_ = 0;
    int grey_ = 255;
    std::array<Cells, 6> numbers_{};
    int rank_ = 5;
    std::array<std::uint32_t, 6> values_{};
};
