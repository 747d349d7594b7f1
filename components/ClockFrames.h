#pragma once
// The clock's frame table as picture numbers: which picture each of the eight tiles shows in
// frame k (0 empty .. 60 full). Header only, so that the tool that draws the tiles cuts
// exactly the pictures the clock asks for.

namespace clockframes {

// Frame 0..60, tile 0..7. The quarters fill one after another (tiles 4, 6, 7, 5) with the frame
// number as picture; the strips stay blank until frame 60 lights the top one.
constexpr int PictureNumber(int frame, int tile) {
  if (frame == 60) return tile == 0 || tile >= 4 ? 0x3C : 0x00;
  switch (tile) {
    case 4: return frame <= 15 ? frame : 0x10;
    case 6: return frame <= 15 ? 0x00 : frame <= 30 ? frame : 0x1F;
    case 7:
      if (frame <= 30) return 0x00;
      if (frame <= 49) return frame;
      if (frame == 50) return 0x31;
      return frame <= 55 ? 0x33 : 0x38;
    case 5: return frame <= 45 ? 0x00 : frame;
    default: return 0x00;
  }
}

}  // namespace clockframes
