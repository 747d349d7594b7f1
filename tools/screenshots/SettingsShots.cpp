// The settings form as built, with the level counts of a loaded module.
#include <QApplication>

#include "settings/PanelCont.h"
#include "tools/screenshots/Shots.h"

KV_SHOT("settings", 1024, 768) {
  TKormelandistavurPanelForm form;
  // As after loading material with 13 sentence and 7 pair levels.
  form.SetLevelMaximum(1, 13);
  form.SetLevelMaximum(2, 7);
  form.SetLevelMaximum(0, 20);
  form.SetMaximum("UDPoziom", 20);
  form.show();
  return shots::Save(form, folder, QStringLiteral("settings"));
}
