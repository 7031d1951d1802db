// src/frame/title.h: the title screen.
#pragma once

void DrawTitle();
