#pragma once
#include <QString>

class QSettings;

// The database an administrator set for every account of this computer: key `database` of
// trening/trening.conf in the system's configuration folders (XDG_CONFIG_DIRS, else /etc/xdg),
// the first folder that sets it.
struct ComputerDatabase {
  QString file;    // the file that sets it, else the one an administrator would write
  QString target;  // what it names, as the program shows it; empty when nothing is set
  QString error;   // why the setting is not used; empty when it is usable or absent

  bool Usable() const { return !target.isEmpty() && error.isEmpty(); }
  static ComputerDatabase Read();
  // The same from a setting's text (tests and the reader above).
  static ComputerDatabase FromText(const QString& file, const QString& text);
};

// Which database a start uses and why: --db; else this account's own choice ("Baza wyników…");
// else the computer's; else the file in the account's data folder.
struct DatabaseChoice {
  enum class Origin { CommandLine, Account, Computer, Default };

  QString target;
  Origin origin = Origin::Default;
  ComputerDatabase computer;

  static DatabaseChoice Resolve(const QString& commandLine, const QString& account, const ComputerDatabase& computer,
                                const QString& defaultFile);
  // After a choice in "Baza wyników…": the computer's database chosen again is no longer a
  // choice of the account's own, so a later change by the administrator applies to it too.
  void Chose(const QString& chosen);
  // For "Baza wyników…": which database applies and why.
  QString Why() const;
  // A line for the user when the computer's setting was refused where it would have applied.
  QString Warning() const;
};
