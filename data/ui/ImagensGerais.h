#pragma once
// The reporting areas' shared image list (imgGeral of the shared reporting data module): 32-bit
// colour, 16x16. Image 42 is the search icon the kind grids draw in their "VISUALIZAR" column;
// the list holds no other picture of its own.
#include "platform/ui/ImageList.h"

inline constexpr int kImagemPesquisa = 42;

// The one list of the program, made on first use (main thread).
const TImageList& imgGeral();
