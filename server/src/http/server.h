// server.h: the HTTP/1.1 listener (Boost.Beast): limits on what a client sends, timeouts, one log
// line per request, and a stop that finishes the requests in hand and loses none.
#pragma once

#include <boost/asio/io_context.hpp>
#include <boost/beast/http.hpp>

#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace http = boost::beast::http;
using Request = http::request<http::string_body>;
using StringResponse = http::response<http::string_body>;
using FileResponse = http::response<http::file_body>;
using Response = std::variant<StringResponse, FileResponse>;
// Answers one request; address is the client's. Runs on one of the io_context's threads.
using Handler = std::function<Response(const Request&, const std::string& address)>;

struct HttpLimits {
    std::size_t bodyBytes = 256 * 1024;
    std::size_t headerBytes = 8 * 1024;
    int headerSeconds = 10; // for a whole header, from the connection or the previous answer
    int bodySeconds = 30;   // for a whole body once its header is in
    int maxConnections = 1000;
};

struct HttpServer;
// Listens on host:port (port 0: any free port) and serves with handler.
std::shared_ptr<HttpServer> StartHttpServer(boost::asio::io_context& io, const std::string& host,
                                            unsigned short port, const HttpLimits& limits,
                                            Handler handler);
unsigned short HttpPort(const HttpServer& server);
// Takes no new connection and closes idle ones; a request in hand is answered first.
void StopHttpServer(HttpServer& server);
// "2026-12-14T20:31:07Z 127.0.0.1 GET /v1/scores 200 312 1ms" on standard output.
void LogRequest(const std::string& address, const std::string& method, const std::string& target,
                unsigned status, std::size_t bytes, long milliseconds);
