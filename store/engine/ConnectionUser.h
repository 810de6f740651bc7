#pragma once
// ConnectionUser: what the connection needs of something that stays open on it, such as a
// dataset: to be told that the connection is closing, so that it lets go of the file first.
namespace store {

class ConnectionUser {
public:
    // Called by Connection::close() while the file is still open. The user closes and
    // detaches itself (Connection::detach) before it returns.
    virtual void connectionClosing() = 0;

protected:
    ~ConnectionUser() = default;
};

}  // namespace store
