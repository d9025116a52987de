// A small HTTP/1.1 server on 127.0.0.1 for the browser tests: the test starts it on a
// free port, gives it a handler per path and stops it. One request per connection.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class QTcpServer;
class QTcpSocket;

class LocalHttpServer : public QObject {
  Q_OBJECT
 public:
  struct Request {
    QByteArray method;
    QByteArray target;  // path and query
    QByteArray path;
    QByteArray body;
  };
  struct Response {
    int status = 200;
    QByteArray contentType = "text/html; charset=utf-8";
    QByteArray body;
  };
  using Handler = std::function<Response(const Request &)>;

  explicit LocalHttpServer(QObject *parent = nullptr);
  ~LocalHttpServer() override;

  bool Start();
  void Stop();
  QString Url(const QString &pathAndQuery) const;

  void Route(const QByteArray &path, Handler handler) { routes_.insert(path, std::move(handler)); }
  const QList<Request> &Requests() const { return requests_; }

 signals:
  void Served(const QByteArray &target);

 private:
  void OnConnection();
  void OnReadable(QTcpSocket *socket);

  QTcpServer *server_;
  QHash<QByteArray, Handler> routes_;
  QHash<QTcpSocket *, QByteArray> pending_;
  QList<Request> requests_;
};

// A J-Cluster-like site on the server: "/search" serves the search page (its form posts
// to "/result"), "/result" the given result page as Shift_JIS.
void RouteJClusterSite(LocalHttpServer &server, const QString &resultPage);

// A site that answers the address of a file it keeps for members with its login page, as
// a plain 200: `path` serves that page.
void RouteLoginPage(LocalHttpServer &server, const QByteArray &path);
