#include "epgdb/postgres/redaction.h"

#include <libpq-fe.h>

#include <vector>

namespace epgdb::postgres {
namespace {

void Replace(std::string& text, const std::string& secret) {
  if (secret.empty())
    return;
  for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + 3))
    text.replace(at, secret.size(), "***");
}

// The password of the URI's user part ("scheme://user:password@host"), as written.
std::string WrittenPassword(const std::string& uri) {
  size_t start = uri.find("://");
  if (start == std::string::npos)
    return {};
  start += 3;
  size_t at = uri.find('@', start);
  size_t colon = uri.find(':', start);
  if (at == std::string::npos || colon == std::string::npos || colon > at)
    return {};
  return uri.substr(colon + 1, at - colon - 1);
}

// The password as libpq reads it from the URI, decoded; none when the URI cannot be read.
std::string ParsedPassword(const std::string& uri) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(uri.c_str(), &error);
  PQfreemem(error);
  std::string password;
  for (PQconninfoOption* o = options; o != nullptr && o->keyword != nullptr; ++o) {
    if (std::string(o->keyword) == "password" && o->val != nullptr)
      password = o->val;
  }
  PQconninfoFree(options);
  return password;
}

}  // namespace

std::string Redacted(std::string message, const std::string& uri) {
  Replace(message, uri);
  Replace(message, WrittenPassword(uri));
  Replace(message, ParsedPassword(uri));
  return message;
}

}  // namespace epgdb::postgres
