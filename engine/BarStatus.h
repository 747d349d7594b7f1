#pragma once

// The control bar's status messages, in the bar's order.
enum class BarStatus { Dobrze = 0, Zle = 1, MinalCzas = 2, ProszePoprawic = 3, PrawidloweWykonanie = 4, None = 5 };

// The rows of the control bar's info panel.
enum class InfoRow { ModuleName = 1, WorkingTime = 2, TimeLeft = 3, Level = 4, Right = 5, Wrong = 6, LevelNumber = 7 };
