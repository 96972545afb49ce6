// Curves that turn an animation's even progress, from 0 to 1, into the value that its client gets.
#pragma once

using Easing = double (*)(double progress);

constexpr double EaseLinear(double progress) { return progress; }
constexpr double EaseOutQuad(double progress) { return progress * (2 - progress); }
constexpr double EaseInCubic(double progress) { return progress * progress * progress; }
