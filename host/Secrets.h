#pragma once
#include <QString>

#include "host/secrets/SecretsApi.h"

// trening_secrets, the module beside the program that holds the password hash and the desktop's
// secret store, loaded on first use so that the first window never waits for their libraries.
namespace secrets {

struct Api {
  TreningSecretsDeriveFn derive = nullptr;
  TreningSecretsReadFn read = nullptr;
  TreningSecretsWriteFn write = nullptr;
  TreningSecretsFreeFn free = nullptr;
};

// The module's file name.
inline constexpr const char* kFileName = "trening_secrets.so";

// The module beside the program, loaded once; null with the reason in Polish (`why`, when
// given) where it cannot be loaded.
const Api* Load(QString* why = nullptr);
// The module in `folder` into `api`; false, with the reason in Polish, where it cannot be loaded.
bool LoadFrom(const QString& folder, Api* api, QString* why);

}  // namespace secrets
