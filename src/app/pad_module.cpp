// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: The Vorzakh's Ascent developers
// The pad reader as a module of its own, loaded by the window once the first frame is out.
#include "app/sdl_pad.h"

extern "C" __attribute__((visibility("default"))) vz::PadReader* vz_make_pad_reader() {
    return new vz::SdlPad();
}
