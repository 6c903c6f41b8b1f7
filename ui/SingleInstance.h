#pragma once

// One window per user: the first start listens on a local socket named after the user; a
// later start hands its files to the first one over that socket and ends. The first window
// then comes to the front and imports the files. User-interface thread only.

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QString>
#include <QStringList>

namespace qv {

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // name: the socket's name; callers pass DefaultName() except tests.
  explicit SingleInstance(QString name, QObject* parent = nullptr);

  // "quorvane-", the user's id and a digest of the settings file: each user gets one window
  // per settings file, so two installed copies with settings of their own (or a test run)
  // never take each other's files.
  static QString DefaultName(const QString& settingsFile);

  // Sends the files to a running instance; true when one took them (this start then ends).
  bool handOver(const QStringList& files, int timeoutMs = 2000) const;
  // Starts listening as the first instance; false when the socket cannot be made.
  bool listen();

 signals:
  // A later start asked for the window, with the files it was given (absolute paths).
  void activated(const QStringList& files);

 private:
  void readClient(QLocalSocket* client);

  QString name_;
  QLocalServer server_;
};

}  // namespace qv
