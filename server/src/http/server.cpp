// server.cpp: Beast's asynchronous HTTP server, one strand per connection. A body over the limit
// is refused from its Content-Length before any of it is read.
#include "http/server.h"

#include "common/random.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <set>

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;

namespace {

// Takes each accepted connection through header, body, handler, log line and answer, and back to
// the next header while it is kept alive. Accept puts a Session in the server's set and starts it;
// its callbacks then run one after another on its own strand, so its fields need no lock. The
// strands share the set, which counts connections and lets StopHttpServer reach them, and the
// stopping flag, which ends the accept loop and the return to ReadHeader. An error leads to Close,
// at once or after a refusal, and Close takes the session out of the set.
class Session;

} // namespace

// Sessions hold a plain reference to this, so it must live until their last callback has run.
struct HttpServer {
    HttpServer(asio::io_context& ioContext, HttpLimits httpLimits, Handler answer)
        : io(ioContext), acceptor(asio::make_strand(ioContext)), limits(httpLimits),
          handler(std::move(answer)) {}
    asio::io_context& io;
    tcp::acceptor acceptor;
    HttpLimits limits;
    Handler handler;
    std::atomic<bool> stopping = false;
    std::mutex mutex; // guards sessions
    std::set<std::shared_ptr<Session>> sessions;
};

namespace {

// Cuts text to most bytes and turns spaces, control bytes and non-ASCII bytes into '?', so that a
// request can't add a field or a line to the log: "/a b" becomes "/a?b".
std::string Printable(const std::string& text, std::size_t most) {
    std::string out;
    for (char c : text.substr(0, most)) {
        out += (c >= 0x21 && c <= 0x7e) ? c : '?';
    }
    return out;
}

// message goes into the JSON unescaped, so it must hold no quote, backslash or control character.
StringResponse Refusal(http::status status, const std::string& message) {
    StringResponse response{status, 11};
    response.set(http::field::content_type, "application/json");
    response.set(http::field::connection, "close");
    response.body() = "{\"error\":\"" + message + "\"}";
    response.keep_alive(false);
    response.prepare_payload();
    return response;
}

class Session : public std::enable_shared_from_this<Session> {
  public:
    Session(tcp::socket&& socket, HttpServer& server, std::string address)
        : stream_(std::move(socket)), server_(server), address_(std::move(address)) {}

    void Start() {
        asio::dispatch(stream_.get_executor(),
                       beast::bind_front_handler(&Session::ReadHeader, shared_from_this()));
    }

    // Called on the session's strand: an idle connection is closed, a busy one finishes.
    void CloseIfIdle() {
        asio::post(stream_.get_executor(), [self = shared_from_this()] {
            if (!self->busy_) {
                beast::error_code ignored;
                self->stream_.socket().shutdown(tcp::socket::shutdown_both, ignored);
                // The pending header read now completes with an error, and OnHeader's Close
                // removes the session. One that hasn't begun to read finds stopping set in
                // ReadHeader.
                self->stream_.close();
            }
        });
    }

  private:
    void ReadHeader() {
        // stopping is set before StopHttpServer posts CloseIfIdle. If that ran while the session
        // was still busy, this test ends the connection; if it runs later, it finds busy_ false
        // and closes it.
        if (server_.stopping) {
            return Close();
        }
        busy_ = false;
        // A Beast parser reads one message, so a new one is made per request. buffer_ stays as it
        // is, since it may already hold the start of the next request.
        parser_.emplace();
        parser_->header_limit(std::uint32_t(server_.limits.headerBytes));
        parser_->body_limit(server_.limits.bodyBytes);
        stream_.expires_after(std::chrono::seconds(server_.limits.headerSeconds));
        http::async_read_header(stream_, buffer_, *parser_,
                                beast::bind_front_handler(&Session::OnHeader, shared_from_this()));
    }

    void OnHeader(beast::error_code error, std::size_t) {
        busy_ = true;
        // Taken once the header is in, so the logged time leaves out the wait for a request.
        started_ = std::chrono::steady_clock::now();
        if (error == http::error::header_limit) {
            return Refuse(http::status::request_header_fields_too_large, "header too large");
        }
        // Beast checks a Content-Length against the body limit as it reads the header.
        if (error == http::error::body_limit) {
            return Refuse(http::status::payload_too_large, "body over 256 KiB");
        }
        if (error) {
            return Close(); // the client left, timed out or sent no HTTP
        }
        // The limit itself is allowed: with the default, a length of 262144 passes and 262145 is
        // refused. A chunked body has no length here and meets body_limit in OnBody.
        const auto length = parser_->content_length();
        if (length && *length > server_.limits.bodyBytes) {
            return Refuse(http::status::payload_too_large, "body over 256 KiB");
        }
        stream_.expires_after(std::chrono::seconds(server_.limits.bodySeconds));
        http::async_read(stream_, buffer_, *parser_,
                         beast::bind_front_handler(&Session::OnBody, shared_from_this()));
    }

    void OnBody(beast::error_code error, std::size_t) {
        if (error == http::error::body_limit) {
            return Refuse(http::status::payload_too_large, "body over 256 KiB");
        }
        if (error) {
            return Close();
        }
        // Moves the message out, so parser_ must not be read again before ReadHeader replaces it;
        // the log line below uses request.
        Request request = parser_->release();
        Response response = server_.handler(request, address_);
        const bool keepAlive = request.keep_alive() && !server_.stopping;
        std::visit([&](auto& r) { r.keep_alive(keepAlive); }, response);
        Log(std::string(request.method_string()), std::string(request.target()), response);
        Send(std::move(response));
    }

    // Refusal clears keep_alive, so OnWritten closes after the answer and an unread body isn't
    // taken for the next request.
    void Refuse(http::status status, const std::string& message) {
        StringResponse refusal = Refusal(status, message);
        const std::string method = parser_ ? std::string(parser_->get().method_string()) : "-";
        const std::string target = parser_ ? std::string(parser_->get().target()) : "-";
        Log(method, target, refusal);
        Send(std::move(refusal));
    }

    void Log(const std::string& method, const std::string& target, const Response& response) {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - started_);
        std::visit(
            [&](const auto& r) {
                LogRequest(address_, Printable(method, 16), Printable(target, 120), r.result_int(),
                           std::size_t(r.payload_size().value_or(0)), long(elapsed.count()));
            },
            response);
    }

    void Send(Response&& response) {
        // async_write works from a reference, so the response must stay in this member until
        // OnWritten. keep_alive is copied into the callback, since OnWritten drops the response
        // first.
        response_ = std::move(response);
        stream_.expires_after(std::chrono::seconds(server_.limits.bodySeconds));
        std::visit(
            [&](auto& r) {
                http::async_write(stream_, r,
                                  beast::bind_front_handler(&Session::OnWritten, shared_from_this(),
                                                            r.keep_alive()));
            },
            *response_);
    }

    void OnWritten(bool keepAlive, beast::error_code error, std::size_t) {
        response_.reset();
        if (error || !keepAlive) {
            return Close();
        }
        ReadHeader();
    }

    void Close() {
        beast::error_code ignored;
        stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
        stream_.close();
        std::lock_guard lock(server_.mutex);
        server_.sessions.erase(shared_from_this());
    }

    beast::tcp_stream stream_;
    beast::flat_buffer buffer_;
    HttpServer& server_;
    std::string address_;
    std::optional<http::request_parser<http::string_body>> parser_;
    std::optional<Response> response_;
    bool busy_ = false;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

// Keeps one accept pending: its completion deals with the socket, then calls Accept again. The
// callback holds the server's pointer, so the server lives as long as this loop.
void Accept(const std::shared_ptr<HttpServer>& server) {
    server->acceptor.async_accept(
        asio::make_strand(server->io), [server](beast::error_code error, tcp::socket socket) {
            if (error == asio::error::operation_aborted || server->stopping) {
                return;
            }
            if (!error) {
                beast::error_code ignored;
                const std::string address = socket.remote_endpoint(ignored).address().to_string();
                std::shared_ptr<Session> session;
                {
                    std::lock_guard lock(server->mutex);
                    // Counted and inserted under one lock, since sessions erase themselves from
                    // other strands. With a limit of 1000, the 1000th connection is let in and the
                    // next is dropped.
                    if (int(server->sessions.size()) < server->limits.maxConnections) {
                        session = std::make_shared<Session>(std::move(socket), *server, address);
                        server->sessions.insert(session);
                    }
                }
                if (session) {
                    // Outside the lock: dispatch may run ReadHeader at once, and its Close takes
                    // the same mutex.
                    session->Start();
                }
                // Over the limit the socket is dropped here, closing the connection.
            }
            Accept(server);
        });
}

} // namespace

// host must be a numeric address, since make_address looks up no names. A bad host or a port in
// use throws from here.
std::shared_ptr<HttpServer> StartHttpServer(asio::io_context& io, const std::string& host,
                                            unsigned short port, const HttpLimits& limits,
                                            Handler handler) {
    auto server = std::make_shared<HttpServer>(io, limits, std::move(handler));
    const tcp::endpoint endpoint(asio::ip::make_address(host), port);
    server->acceptor.open(endpoint.protocol());
    server->acceptor.set_option(asio::socket_base::reuse_address(true));
    server->acceptor.bind(endpoint);
    server->acceptor.listen(asio::socket_base::max_listen_connections);
    Accept(server);
    return server;
}

unsigned short HttpPort(const HttpServer& server) {
    return server.acceptor.local_endpoint().port();
}

// Returns before the stop is done: the io_context must go on running, and server must live, until
// the posted work and the last answers are through.
void StopHttpServer(HttpServer& server) {
    server.stopping = true;
    asio::post(server.acceptor.get_executor(), [&server] {
        beast::error_code ignored;
        server.acceptor.close(ignored);
    });
    std::lock_guard lock(server.mutex);
    for (const auto& session : server.sessions) {
        session->CloseIfIdle();
    }
}

void LogRequest(const std::string& address, const std::string& method, const std::string& target,
                unsigned status, std::size_t bytes, long milliseconds) {
    // Built whole and written by one fwrite, so lines from several threads don't mix; the flush
    // shows it at once even when output is a pipe.
    const std::string line = IsoDate(NowMs()) + " " + address + " " + method + " " + target + " " +
                             std::to_string(status) + " " + std::to_string(bytes) + " " +
                             std::to_string(milliseconds) + "ms\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}
