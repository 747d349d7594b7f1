#pragma once
#include <QString>

// Who trained last on this computer, per results database, in a small settings file of the
// computer's account (not in the database, which a room of computers may share).
namespace lastuser {

// The name, or empty when nobody trained with that database here (or without a file).
QString Load(const QString& settingsFile, const QString& database);
void Save(const QString& settingsFile, const QString& database, const QString& name);

}  // namespace lastuser
