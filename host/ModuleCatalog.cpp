/*
 * Fills the module list from a folder's sorted qev_*.so files, after releasing whatever an earlier
 * load left.
 */
#include "host/ModuleCatalog.h"

#include <QDir>

ModuleCatalog::~ModuleCatalog() { Clear(); }

QStringList ModuleCatalog::Discover(const QString& folder) {
  QStringList paths;
  const QDir dir(folder);
  for (const QString& name : dir.entryList({QStringLiteral("qev_*.so")}, QDir::Files, QDir::Name)) {
    paths << dir.filePath(name);
  }
  return paths;
}

void ModuleCatalog::LoadAll(const QString& folder, QApplication* application, QScreen* screen) {
  Clear();
  for (const QString& path : Discover(folder)) {
    auto module = std::make_unique<ExerciseModule>(path);
    if (module->Load()) module->Initialize(application, screen);
    // A module that failed to load is kept too.
    modules_.push_back(std::move(module));
  }
}

// Popping from the back fixes the release order, which vector::clear() does not promise.
void ModuleCatalog::Clear() {
  while (!modules_.empty()) modules_.pop_back();
}
