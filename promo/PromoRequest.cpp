/*
 * Posts the host's parameters to the promotion server, drops failed replies and those for a scene
 * that is gone, and hands the body of the others over as logged text.
 */
#include "promo/PromoRequest.h"

#include "app/GlobalConfig.h"
#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "platform/AdvertisementWrapper.h"
#include "promo/PromoReply.h"

namespace promo {

std::string serverUrl(const char* path) { return GlobalConfig::getInstance()->promoServerUrl + path; }

void postPromoRequest(const std::string& url, std::function<void(eng::HttpResponse*)> onReply) {
    const std::string params = AdvertisementWrapper::getRequestParams();
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setRequestType(eng::HttpRequest::Type::POST);
    request->setUrl(url);
    request->setRequestData(params.data(), params.size());
    // The tag travels with the request, so the callback can compare the scene that asked with the
    // one current when the reply arrives.
    request->setTag(GlobalConfig::getInstance()->getSceneTag());
    request->setResponseCallback(
        [onReply = std::move(onReply)](eng::HttpClient*, eng::HttpResponse* response) {
            if (!response || !response->isSucceed() || !response->getHttpRequest()) return;
            // The screen that asked has been replaced meanwhile.
            if (response->getHttpRequest()->getTag() != GlobalConfig::getInstance()->getSceneTag())
                return;
            onReply(response);
        });
    eng::HttpClient::getInstance()->send(request);
}

std::string takeReplyText(eng::HttpResponse* response) {
    std::vector<char>* body = response->getResponseDataMutable();
    std::string text(body->begin(), body->end());
    // Swapping with an empty vector frees the body's memory now. The response is left without a
    // body, so a second call would return empty text.
    std::vector<char>().swap(*body);
    eng::log("%s", forLog(text).c_str());
    return text;
}

}  // namespace promo
