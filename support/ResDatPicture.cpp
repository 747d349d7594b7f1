// The archive's pictures: decoding an entry or a loose file into the image control (Qt).
#include <filesystem>

#include "platform/ImageControl.h"
#include "support/ResDatFile.h"

int RESDATFILE::LoadPicture(const std::string& name, TImage& image, bool fromDisk) {
  if (fromDisk) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(name, ec)) return -1;
    // A file that does not decode answers 0, like an archive entry, instead of escaping as an error.
    return image.LoadFromFile(QString::fromStdString(name)) ? 1 : 0;
  }
  const int index = FindEntry(name);
  if (index < 0) return -1;
  return LoadPictureAt(index, image);
}

int RESDATFILE::LoadPictureAt(int index, TImage& image) {
  const std::vector<char> bytes = ReadEntry(index);
  return image.LoadBmpFromMemory(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()) ? 1 : 0;
}
