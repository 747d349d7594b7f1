#pragma once
// The pictures of the archive: a round dial whose coloured sector shows the reaction time
// left, cut into the eight tiles the clock is assembled from, and the loudspeaker icon.
#include <QImage>
#include <QRect>
#include <QString>

namespace clockart {

inline constexpr int kFrames = 61;  // frame k shows fill k/60
inline constexpr int kTiles = 8;
inline constexpr int kSide = 192;   // the dial is drawn at this size and cut into tiles

// The bar's background: everything around the dial and the icon is drawn in it.
inline constexpr unsigned kBarColour = 0x85AAD3;

// The picture number that frame `frame` shows on tile `tile` (the clock's frame table).
int PictureNumber(int frame, int tile);
// "clock_<tile>_<HH>.bmp", HH two-digit upper-case hex.
QString TileFileName(int tile, int picture);
// Tile rectangle in a dial of kSide pixels, placed as the clock places its tiles.
QRect TileRect(int tile);

// The whole dial at frame `frame`, kSide x kSide.
QImage DrawDial(int frame);
// The loudspeaker icon, side x side.
QImage DrawSpeaker(int side);

}  // namespace clockart
