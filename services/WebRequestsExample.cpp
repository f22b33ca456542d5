/*
 * Starts a text and a picture request and puts the answers into widgets and the log. The callbacks
 * hold a host::Ref to the component, since an answer can arrive frames later, when the component
 * may be gone; each asks the Ref first and does nothing when it is empty. A picture found locally
 * runs its callback before FetchPicture returns.
 */
#include "services/WebRequestsExample.hpp"

#include "services/WebRequests.hpp"

namespace {

/// Logs the error of a request, when the example is still there to have asked for it.
WebRequests::ErrorCallback log_error(host::Ref<WebRequestsExample> self) {
    return [self](const std::string& error) {
        if (WebRequestsExample* e = self.get())
            e->runtime().log().error("WebRequestsExample: " + error);
    };
}

}  // namespace

void WebRequestsExample::FetchText() {
    host::Ref<WebRequestsExample> self = this;
    WebRequests::Get(runtime(), textUrl, log_error(self), [self](const std::string& body) {
        WebRequestsExample* e = self.get();
        if (!e) return;
        e->runtime().log().info("WebRequestsExample: " + std::to_string(body.size()) +
                                " bytes of text from " + e->textUrl);
        // The widget is looked up only now, when the body has arrived; without one the size is
        // still logged.
        if (host::Text* t = e->text.get()) t->text = body;
    });
}

void WebRequestsExample::FetchPicture() {
    host::Ref<WebRequestsExample> self = this;
    WebRequests::GetTexture(
        runtime(), pictureUrl, log_error(self), [self](std::shared_ptr<host::Texture> texture) {
            WebRequestsExample* e = self.get();
            if (!e || !texture) return;
            e->runtime().log().info("WebRequestsExample: picture " + texture->name + " (" +
                                    std::to_string(texture->width()) + " x " +
                                    std::to_string(texture->height()) + ")");
            // A sprite is added to the assets only when there is an Image to show it; it takes its
            // name and size from the texture.
            if (host::Image* image = e->picture.get())
                image->sprite = &e->runtime().assets().add_sprite(
                    {texture->name, "", texture->width(), texture->height()});
        });
}

void WebRequestsExample::describe(host::TypeBuilder<WebRequestsExample>& t) {
    t.field("textUrl", &WebRequestsExample::textUrl);
    t.field("pictureUrl", &WebRequestsExample::pictureUrl);
    t.field("text", &WebRequestsExample::text);
    t.field("picture", &WebRequestsExample::picture);
    t.op("FetchText", &WebRequestsExample::FetchText);
    t.op("FetchPicture", &WebRequestsExample::FetchPicture);
}
