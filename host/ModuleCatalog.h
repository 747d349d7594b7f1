#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "host/ExerciseModule.h"

// The exercise modules found in one folder (qev_*.so, in name order). Each is loaded on its
// own: one that fails keeps its reason and the others work. The catalog finalises and unloads
// them in reverse order when it goes.
class ModuleCatalog {
 public:
  ModuleCatalog() = default;
  ~ModuleCatalog();
  ModuleCatalog(const ModuleCatalog&) = delete;
  ModuleCatalog& operator=(const ModuleCatalog&) = delete;

  static QStringList Discover(const QString& folder);
  // Loads every module of the folder and initialises those that loaded.
  void LoadAll(const QString& folder, QApplication* application, QScreen* screen);
  void Clear();

  const std::vector<std::unique_ptr<ExerciseModule>>& Modules() const { return modules_; }

 private:
  std::vector<std::unique_ptr<ExerciseModule>> modules_;
};
