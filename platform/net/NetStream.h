#pragma once
// One TCP stream to a service, as the online client needs it: the host is looked up, connected and the
// TLS session negotiated on a transport thread of the stream's own; received bytes wait in the stream
// until the owner takes them, and sent bytes are queued and written by that thread. The stream never
// calls its owner from the transport thread: it posts its events (connected, readable, closed) to the
// net event queue, and the main thread delivers them when it pumps that queue (PumpNetEvents). Events of
// a stream that was closed or destroyed before they were delivered are dropped.
// All operations belong to the main thread.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// How the stream decides to trust the service's certificate: the certificate file named in the
// settings, or a pinned SHA-256 fingerprint ("AB:CD:..."); with neither, the first certificate seen is
// accepted and its fingerprint offered for pinning (trust on first use).
struct SNetTlsTrust {
    std::string strCertificateFile;
    std::string strPinnedFingerprint;
};

// Errors the events carry (0: none).
enum ENetError : int {
    NET_OK = 0,
    NET_ERROR_LOOKUP = 1,      // the host name did not resolve
    NET_ERROR_CONNECT = 2,     // the connection was refused or broke while being made
    NET_ERROR_TLS = 3,         // the TLS session could not be negotiated or its certificate is not trusted
    NET_ERROR_BROKEN = 4,      // the connection broke after it stood
    NET_ERROR_CLOSED_BY_PEER = 5,
};

// The owner of a stream; called on the main thread only, from PumpNetEvents.
class INetStreamEvents {
public:
    virtual ~INetStreamEvents() = default;
    // The connection stands (nError 0) or could not be made.
    virtual void OnNetConnected(int nError) = 0;
    // Received bytes wait in the stream.
    virtual void OnNetReadable() = 0;
    // Everything queued has been written.
    virtual void OnNetWritable() = 0;
    // The connection is gone; bytes already received can still be taken.
    virtual void OnNetClosed(int nError) = 0;
};

class INetStream {
public:
    virtual ~INetStream() = default;
    // Starts the look-up, connect and TLS negotiation; false when a connection is already open.
    virtual bool Open(const std::string& strHost, uint16_t nPort, const SNetTlsTrust& trust) = 0;
    // Stops the transport thread and closes the socket; queued bytes not yet written are lost and no
    // event of this stream is delivered afterwards.
    virtual void Close() = 0;
    // True from Open until Close or the close event.
    virtual bool IsOpen() const = 0;
    // Queues bytes for writing (they go out in order once the connection stands).
    virtual void Send(const uint8_t* pData, size_t nSize) = 0;
    // Takes up to nMax received bytes; the count taken.
    virtual size_t Receive(uint8_t* pOut, size_t nMax) = 0;
    // Bytes received and not yet taken.
    virtual size_t Available() const = 0;
    // Bytes queued and not yet written.
    virtual size_t Queued() const = 0;
    // SHA-256 fingerprint of the service's certificate once the connection stands, else empty.
    virtual std::string PeerFingerprint() const = 0;
};

class CPlatformReportHook;
// Where the net layer reports what failed (a certificate not trusted, a negotiation refused).
CPlatformReportHook& NetReportHook();

// A stream over POSIX sockets and OpenSSL reporting to pEvents.
std::unique_ptr<INetStream> CreateTlsNetStream(INetStreamEvents* pEvents);
