// The shapes every answer of the services takes: JSON bodies, errors as {"error": "..."}
// with their status, pictures as PNG; and reading one query parameter.
#pragma once

#include "profilesvc/SizedPictures.h"

#include "profilesvc/HttpMessages.h"

#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace velmora::profilesvc {

void replyJson(HttpAnswer& answer, std::string body, int status = 200);
void replyError(HttpAnswer& answer, std::string_view message, int status = 400);

// A picture result: the PNG, 404 for an unknown picture, 500 for one that does not decode.
void replyPicture(HttpAnswer& answer, const SizedPictures::Result& result);

// The value of a query parameter given once; absent when missing or empty.
std::optional<std::string_view> queryValue(const HttpRequest& request, const char* name);

// A picture request on a route whose first match is the file name ("<name>.png"): the
// picture at the requested size, or a 400 for a name that would leave the folder
// (`outsideMessage`) or a bad size.
void answerPictureRequest(const HttpRequest& request, HttpAnswer& answer,
                          SizedPictures& pictures, std::string_view outsideMessage);

// The random source of the calling server thread.
std::mt19937_64& threadRandom();

} // namespace velmora::profilesvc
