#include "ui/SingleInstance.h"

#include <unistd.h>

#include <QCryptographicHash>
#include <QDataStream>
#include <QLocalSocket>
#include <QVariant>

namespace qv {

namespace {

// A hand-over message is small (a list of paths); a client that sends more, or stalls, is
// dropped so a stray connection cannot hold the window.
constexpr qint64 kMaxMessageBytes = 4 * 1024 * 1024;

}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), name_(std::move(name)) {
  connect(&server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* client = server_.nextPendingConnection()) {
      connect(client, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
      connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
  });
}

QString SingleInstance::DefaultName(const QString& settingsFile) {
  const QByteArray digest =
      QCryptographicHash::hash(settingsFile.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QStringLiteral("quorvane-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest));
}

bool SingleInstance::handOver(const QStringList& files, int timeoutMs) const {
  QLocalSocket socket;
  socket.connectToServer(name_);
  if (!socket.waitForConnected(timeoutMs)) {
    return false;
  }
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << files;
  QByteArray framed;
  QDataStream frame(&framed, QIODevice::WriteOnly);
  frame << static_cast<quint32>(message.size());
  framed += message;
  socket.write(framed);
  if (!socket.waitForBytesWritten(timeoutMs)) {
    return false;
  }
  // The first instance answers once it has taken the files.
  return socket.waitForReadyRead(timeoutMs) && socket.read(1) == "1";
}

bool SingleInstance::listen() {
  // A socket left behind by a window that crashed would refuse the name.
  if (!server_.listen(name_)) {
    QLocalServer::removeServer(name_);
    return server_.listen(name_);
  }
  return true;
}

void SingleInstance::readClient(QLocalSocket* client) {
  QByteArray buffer = client->property("qvBuffer").toByteArray() + client->readAll();
  if (buffer.size() > kMaxMessageBytes + 4) {
    client->abort();
    return;
  }
  if (buffer.size() < 4) {
    client->setProperty("qvBuffer", buffer);
    return;
  }
  QDataStream frame(buffer);
  quint32 length = 0;
  frame >> length;
  if (length > kMaxMessageBytes) {
    client->abort();
    return;
  }
  if (buffer.size() < static_cast<qsizetype>(length) + 4) {
    client->setProperty("qvBuffer", buffer);
    return;
  }
  QDataStream in(buffer.mid(4, length));
  QStringList files;
  in >> files;
  client->write("1");
  client->flush();
  client->disconnectFromServer();
  emit activated(files);
}

}  // namespace qv
