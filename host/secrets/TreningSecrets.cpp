// trening_secrets: Qt Keychain and QPasswordDigestor behind the C interface of SecretsApi.h.
#include <QCryptographicHash>
#include <QEventLoop>
#include <QPasswordDigestor>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <cstdlib>
#include <cstring>

#include "host/secrets/SecretsApi.h"

namespace {

// Waits for a job within the bound; false when it did not end in time.
bool Finish(QKeychain::Job& job, int waitMs) {
  QEventLoop loop;
  bool finished = false;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  // The loop is the timer's context object, so a job that ends early takes the pending timeout
  // away with the loop.
  QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
  // The callers keep the job on their stack, so Qt Keychain must not delete it itself when it
  // finishes.
  job.setAutoDelete(false);
  job.start();
  // A quit before exec has no effect: had the job already ended inside start, exec would sit out
  // the whole waitMs.
  if (!finished) loop.exec();
  return finished;
}

}  // namespace

extern "C" {

// The exported name must match TRENING_SECRETS_DERIVE, since the host finds it by that text.
__attribute__((visibility("default"))) int trening_secrets_derive_pbkdf2_sha256(
    const char* password, size_t passwordBytes, const unsigned char* salt, size_t saltBytes, int iterations,
    unsigned char* out, size_t outBytes) {
  const QByteArray key = QPasswordDigestor::deriveKeyPbkdf2(
      QCryptographicHash::Sha256, QByteArray(password, static_cast<qsizetype>(passwordBytes)),
      QByteArray(reinterpret_cast<const char*>(salt), static_cast<qsizetype>(saltBytes)), iterations,
      static_cast<quint64>(outBytes));
  // Qt returns an empty key for parameters it rejects, such as an iteration count below 1; out is
  // then left untouched.
  if (static_cast<size_t>(key.size()) != outBytes) return 0;
  std::memcpy(out, key.constData(), outBytes);
  return 1;
}

// A stored empty password gives 1 and an allocated empty text, unlike a failure, which gives 0 and
// null.
__attribute__((visibility("default"))) int trening_secrets_read(const char* service, const char* key, int waitMs,
                                                                char** password) {
  *password = nullptr;
  QKeychain::ReadPasswordJob job(QString::fromUtf8(service));
  job.setKey(QString::fromUtf8(key));
  if (!Finish(job, waitMs) || job.error() != QKeychain::NoError) return 0;
  const QByteArray text = job.textData().toUtf8();
  *password = static_cast<char*>(std::malloc(static_cast<size_t>(text.size()) + 1));
  if (*password == nullptr) return 0;
  // The extra byte is the zero that QByteArray keeps after its data: "abc" copies 4 bytes.
  std::memcpy(*password, text.constData(), static_cast<size_t>(text.size()) + 1);
  return 1;
}

__attribute__((visibility("default"))) int trening_secrets_write(const char* service, const char* key,
                                                                 const char* password, int waitMs) {
  QKeychain::WritePasswordJob job(QString::fromUtf8(service));
  job.setKey(QString::fromUtf8(key));
  job.setTextData(QString::fromUtf8(password));
  return Finish(job, waitMs) && job.error() == QKeychain::NoError ? 1 : 0;
}

// Pairs with the malloc in trening_secrets_read; null is allowed.
__attribute__((visibility("default"))) void trening_secrets_free(char* text) { std::free(text); }

}
