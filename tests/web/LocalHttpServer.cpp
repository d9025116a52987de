/*
 * Serves HTTP/1.1 on the loopback address for tests, with one request per connection. Start
 * listens on a port the system picks. OnConnection gives each accepted socket an empty buffer in
 * pending_, and OnReadable adds arriving bytes to it until the headers and the Content-Length body
 * are complete. It then records the request in requests_, calls the handler routed for its path
 * (or answers 404), writes the reply and disconnects. RouteJClusterSite and RouteLoginPage fill
 * the route table for a search site and a login page.
 */
#include "LocalHttpServer.h"

#include "Cp932.h"
#include "JClusterTestPages.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>

#include <map>

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent), server_(new QTcpServer(this)) {
  connect(server_, &QTcpServer::newConnection, this, &LocalHttpServer::OnConnection);
}

LocalHttpServer::~LocalHttpServer() { Stop(); }

// Port 0 lets the system choose a free port; Url reads the chosen port back through serverPort.
bool LocalHttpServer::Start() { return server_->listen(QHostAddress::LocalHost, 0); }

void LocalHttpServer::Stop() {
  server_->close();
  // Iterates over a list copy of the keys, so the map can change while sockets still waiting for a
  // full request are aborted.
  for (QTcpSocket *socket : pending_.keys()) socket->abort();
  pending_.clear();
}

QString LocalHttpServer::Url(const QString &pathAndQuery) const {
  return QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(pathAndQuery);
}

void LocalHttpServer::OnConnection() {
  // One newConnection signal can stand for several queued sockets, so the loop drains them all.
  while (QTcpSocket *socket = server_->nextPendingConnection()) {
    pending_.insert(socket, QByteArray());
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnReadable(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      pending_.remove(socket);
      socket->deleteLater();
    });
  }
}

void LocalHttpServer::OnReadable(QTcpSocket *socket) {
  // A socket that has already been answered has been removed from pending_, so any further data
  // from it is ignored.
  if (!pending_.contains(socket)) return;
  QByteArray &data = pending_[socket];
  data += socket->readAll();
  const qsizetype headerEnd = data.indexOf("\r\n\r\n");
  // The headers have not all arrived yet; the next readyRead continues from the saved buffer.
  if (headerEnd < 0) return;
  const QList<QByteArray> lines = data.left(headerEnd).split('\n');
  qsizetype length = 0;
  // Skips the request line. If Content-Length appears twice, the last one wins; without it the
  // body length stays 0.
  for (const QByteArray &line : lines.mid(1)) {
    const qsizetype colon = line.indexOf(':');
    if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
      length = line.mid(colon + 1).trimmed().toLongLong();
  }
  // Example: with headerEnd 100 and Content-Length 5, nothing is answered until the buffer holds
  // 109 bytes.
  if (data.size() < headerEnd + 4 + length) return;

  Request request;
  const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
  request.method = first.value(0);
  request.target = first.value(1);
  request.path =
      request.target.left(request.target.indexOf('?') < 0 ? request.target.size() : request.target.indexOf('?'));
  request.body = data.mid(headerEnd + 4, length);
  // Removed before answering, so bytes that arrive after the full request are not parsed as a
  // second request.
  pending_.remove(socket);
  requests_.append(request);

  Response response;
  if (const auto it = routes_.constFind(request.path); it != routes_.constEnd()) {
    response = it.value()(request);
  } else {
    response.status = 404;
    response.body = "not found";
  }
  // Only two reason phrases exist: a handler status other than 200 is sent with "Not Found".
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(response.status) +
                     (response.status == 200 ? " OK" : " Not Found") + "\r\nContent-Type: " + response.contentType +
                     "\r\nContent-Length: " + QByteArray::number(response.body.size()) +
                     "\r\nConnection: close\r\n\r\n" + response.body;
  socket->write(reply);
  // Closing after each reply is what makes the Content-Length framing above enough.
  socket->disconnectFromHost();
  emit Served(request.target);
}

void RouteJClusterSite(LocalHttpServer &server, const QString &resultPage) {
  // "/search?lines=<options>&before=<markup>&after=<markup>&head=<markup>" serves the
  // search page with other options in its lines-per-page list, other markup before and
  // after it, and markup before the form. With "&frame=src" the page shows the form in an
  // inline frame ("/searchform" with the same query), with "&frame=srcdoc" in an inline
  // frame that holds it as its srcdoc; either sends the search to the top. With
  // "written=<how>" (and "&method=get") the page's script writes the form into an inline
  // frame after load (ScriptWrittenSearchPage): "single", "double", "template", "handler",
  // "json", "base64".
  const auto searchPage = [](const LocalHttpServer::Request &request, const QString &formAttributes) {
    LocalHttpServer::Response r;
    // The target holds only the path and query, so QUrl parses it as a relative address.
    const QUrlQuery query(QUrl(QString::fromUtf8(request.target)).query());
    const QString lines = query.queryItemValue(QStringLiteral("lines"), QUrl::FullyDecoded);
    r.body = SearchPage(QStringLiteral("/result"), lines.isEmpty() ? DefaultLineOptions() : lines,
                        query.queryItemValue(QStringLiteral("before"), QUrl::FullyDecoded),
                        query.queryItemValue(QStringLiteral("after"), QUrl::FullyDecoded),
                        query.queryItemValue(QStringLiteral("head"), QUrl::FullyDecoded), formAttributes)
                 .toUtf8();
    return r;
  };
  server.Route("/search", [searchPage](const LocalHttpServer::Request &request) {
    const QUrl url(QString::fromUtf8(request.target));
    const QUrlQuery query(url.query());
    // Built once on the first request and reused afterwards.
    static const std::map<QString, WrittenForm> kWritten = {{QStringLiteral("single"), WrittenForm::SingleQuoted},
                                                            {QStringLiteral("double"), WrittenForm::DoubleQuoted},
                                                            {QStringLiteral("template"), WrittenForm::TemplateLiteral},
                                                            {QStringLiteral("handler"), WrittenForm::EventHandler},
                                                            {QStringLiteral("json"), WrittenForm::JsonBlock},
                                                            {QStringLiteral("base64"), WrittenForm::Base64}};
    // An absent or unknown "written" value falls through to the frame handling below.
    if (const auto written = kWritten.find(query.queryItemValue(QStringLiteral("written")));
        written != kWritten.end()) {
      const QString method = query.queryItemValue(QStringLiteral("method"));
      LocalHttpServer::Response r;
      // Without a "method" item, the written form posts.
      r.body = ScriptWrittenSearchPage(written->second, method.isEmpty() ? QStringLiteral("post") : method).toUtf8();
      return r;
    }
    const QString frame = query.queryItemValue(QStringLiteral("frame"));
    if (frame == QLatin1String("srcdoc")) {
      LocalHttpServer::Response r = searchPage(request, QStringLiteral("target=\"_top\""));
      // Renders the plain form page with target="_top" first, then wraps that HTML as the frame's
      // srcdoc.
      r.body = SrcdocSearchPage(QString::fromUtf8(r.body)).toUtf8();
      return r;
    }
    // Any "frame" value other than "srcdoc" or "src", including none, serves the page itself.
    if (frame != QLatin1String("src")) return searchPage(request, QString());
    LocalHttpServer::Response r;
    // The frame's source carries the whole query, so "/searchform" sees the same lines, before,
    // after and head items.
    r.body = FramedSearchPage(QStringLiteral("/searchform?") + url.query(QUrl::FullyEncoded)).toUtf8();
    return r;
  });
  server.Route("/searchform", [searchPage](const LocalHttpServer::Request &request) {
    return searchPage(request, QStringLiteral("target=\"_top\""));
  });
  // Encoded once when the route is set up; the handler returns the captured bytes on every
  // request.
  const QByteArray body = QByteArray::fromStdString(Cp932Encode(resultPage));
  server.Route("/result", [body](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    r.contentType = "text/html; charset=Shift_JIS";
    r.body = body;
    return r;
  });
}

void RouteLoginPage(LocalHttpServer &server, const QByteArray &path) {
  server.Route(path, [](const LocalHttpServer::Request &) {
    LocalHttpServer::Response r;
    // The form has no action, so it posts back to the same path.
    r.body =
        "<!DOCTYPE html><html><head><title>Login</title></head><body><form method=\"post\">"
        "<input name=\"user\"><input type=\"password\" name=\"pass\"></form></body></html>";
    return r;
  });
}
