// The attack patterns of the small enemies, free of any enemy: each takes the counters of its
// timer record, the sink its shots go to, the difficulty level (clamped here) and the angles it
// aims by. They return what the timer's pattern slot returns.
#pragma once

#include "game/cast/shot_pattern.h"

namespace sorine::cast {

// Enemy01 kinds.
bool Enemy01AAimedFan(PatternTimer& timer, ShotSink& sink, int level, int aim);
bool Enemy01ASinglesAndPairs(PatternTimer& timer, ShotSink& sink, int level, int aim);
// A missing bullet returns false with the countdown untouched: the whole ring is tried again.
bool Enemy01BRing(PatternTimer& timer, ShotSink& sink, int level);
bool Enemy01CRing(PatternTimer& timer, ShotSink& sink);
bool AttackNone(PatternTimer& timer);

// Enemy02 kinds: single aimed shots at random intervals.
bool Enemy02AAimed(PatternTimer& timer, ShotSink& sink, int level, int aim);
bool Enemy02BAimed(PatternTimer& timer, ShotSink& sink, int level, int aim);

// Zako kinds. run and pause are the frames of the enemy's run and stop.
bool Zako01ATwin(PatternTimer& timer, ShotSink& sink, int level, int heading);
bool Zako01BSpread(PatternTimer& timer, ShotSink& sink, int level, int aim);
bool Zako01CFans(PatternTimer& timer, ShotSink& sink, int level, int heading, int run, int pause);
bool Zako01CColumns(PatternTimer& timer, ShotSink& sink, int level, int heading);
bool Zako02Aimed(PatternTimer& timer, ShotSink& sink, int level, int aim, int run, int pause);

// Knight kinds.
bool Knight01AHalfRings(PatternTimer& timer, ShotSink& sink, int level);
bool Knight01BStreams(PatternTimer& timer, ShotSink& sink, int level, int aim);
bool Knight01BWideFan(PatternTimer& timer, ShotSink& sink, int level, int aim);
bool Knight02RandomHalf(PatternTimer& timer, ShotSink& sink, int level);
bool Knight02Rings(PatternTimer& timer, ShotSink& sink, int level);

// Ramps shared by several patterns: a slow-down per frame and its length.
constexpr float kRampPer240 = 1.0f / 240.0f;
constexpr float kRampPer300 = 1.0f / 300.0f;

}  // namespace sorine::cast
