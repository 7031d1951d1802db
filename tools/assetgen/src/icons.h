// The game's icon, at the sizes desktops ask for; the window shows the same picture.
#pragma once
#include <string>
#include <vector>

#include "image.h"

// Sizes in pixels of the square icons, smallest first.
std::vector<int> IconSizes();

// The icon at one size: the art scaled without smoothing on a rounded, shaded backdrop.
Image MakeIcon(int size);

// Writes zorbathex-SIZE.png for every size (by default the desktops' ones) into dir (created when
// missing); false on failure.
bool WriteIcons(const std::string& dir, const std::vector<int>& sizes = IconSizes());
