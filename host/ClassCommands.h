#pragma once
class QString;
class QTextStream;
class ResultsStore;

// The class from the command line, for an administrator: the texts go to the terminal, the
// exit status says how it went.
namespace classcommands {

// `trening --add-users FILE [--group NAME]`: 0 when every name was added, 1 when some were
// refused (each printed with its reason), 2 when nothing could be done.
int AddUsers(ResultsStore& store, const QString& file, const QString& group, QTextStream& out, QTextStream& err);
// `trening --reset-teacher-password`: removes the password after "tak" on `in`; 0 when done or
// none was set, 1 when not confirmed, 2 when the database cannot take it.
int ResetTeacherPassword(ResultsStore& store, QTextStream& in, QTextStream& out, QTextStream& err);

}  // namespace classcommands
