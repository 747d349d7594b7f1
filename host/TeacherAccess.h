#pragma once
class QWidget;
struct HostContext;

// The teacher's way past the password, for every window that only a teacher opens.
namespace teacheraccess {

// True when no password is set or this program run was let in already; else asks for it.
// A password that cannot be read lets nobody in (the reason is shown).
bool LetIn(QWidget* parent, HostContext& context);
// Whether a password is set in the database now.
bool IsSet(HostContext& context);
// Asks for a new password twice and keeps its hash in the database; true when it was kept.
bool SetPassword(QWidget* parent, HostContext& context);

}  // namespace teacheraccess
