/*
 * Entry point that picks a command by name and argument count and hands over to its function,
 * whose return value becomes the exit code. The help request is answered here; anything that
 * matches no command gets an error and the same help text on stderr.
 */
#include <cstdio>
#include <cstring>

#include "tools/resdat/ArchiveCommands.h"
#include "tools/resdat/MaterialCommand.h"

namespace {

// Shared by the help request and the error path. It has no format specifiers of its own to fill
// and is passed as an argument to "%s", not as the format.
constexpr const char* kHelp =
    "resdat: narzędzie archiwum zasobów modułu (qev_Kormelandistavur.dat)\n"
    "\n"
    "Użycie:\n"
    "  resdat pack FOLDER ARCHIWUM.dat    pakuje pliki folderu (z podfolderami) w archiwum\n"
    "  resdat list ARCHIWUM               wypisuje katalog: numer, rodzaj, położenie, rozmiar, nazwa\n"
    "  resdat cat ARCHIWUM NAZWA          wypisuje bajty jednego wpisu (wielkość liter bez znaczenia)\n"
    "  resdat extract ARCHIWUM FOLDER     rozpakowuje wszystkie wpisy do folderu\n"
    "  resdat material ARCHIWUM [--json]  pokazuje, jak moduł czyta materiał, z uwagami dla autora\n"
    "  resdat material ARCHIWUM --answers PLIK.csv\n"
    "                                     to samo, z uwagami z odpowiedzi klasy: PLIK.csv to analiza\n"
    "                                     zadań z programu trening („Analiza zadań” → „Eksportuj do\n"
    "                                     CSV…” albo trening --export tasks); zadania zmienione od\n"
    "                                     czasu odpowiedzi są wymienione, ale nie dają uwag\n"
    "  resdat --help                      ten opis\n"
    "\n"
    "resdat mówi po polsku, jak cały program: komunikaty, opisy i uwagi o materiale są po polsku;\n"
    "po angielsku zostają tylko nazwy poleceń i opcji oraz klucze wyjścia --json. Komunikaty\n"
    "idą na standardowe wyjście błędów. Kod wyjścia: 0, gdy wszystko się udało (także gdy są\n"
    "uwagi, z odpowiedzi klasy czy nie), 1 w razie błędu.\n";

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kHelp, stdout);
    // The flush reveals a failed write of the buffered text, which then counts as an error.
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // Takes a minimum count because options may follow the archive. The first two arguments are cut
  // off: "resdat material a.dat --json" arrives as two arguments starting with "a.dat".
  if (argc >= 3 && std::strcmp(argv[1], "material") == 0) return RunMaterialCommand(argc - 2, argv + 2);
  // These commands need an exact count, so a missing or extra argument falls through to the error
  // below.
  if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return RunPack(argv[2], argv[3]);
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return RunList(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "cat") == 0) return RunCat(argv[2], argv[3]);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0) return RunExtract(argv[2], argv[3]);
  std::fprintf(stderr, "resdat: nieznane polecenie albo zła liczba argumentów\n\n%s", kHelp);
  return 1;
}
