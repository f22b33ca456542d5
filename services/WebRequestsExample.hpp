#pragma once
// The example room's use of WebRequests: a text fetched into a Text, a picture fetched (or read
// from the picture cache) into an Image. It shows in level data and scenarios what a catalogue
// panel does with the network, without the panel.
#include <string>

#include "host/components/widgets.hpp"
#include "host/host.hpp"

class WebRequestsExample : public host::Component {
public:
    /// Where the text and the picture come from.
    std::string textUrl;
    std::string pictureUrl;
    /// What shows them; either may be left empty.
    host::Ref<host::Text> text;
    host::Ref<host::Image> picture;

    /// Fetches the text; its body replaces the Text's text, an error goes to the log.
    void FetchText();
    /// Looks the picture up (built in, cached, or downloaded and cached); the Image shows it as a
    /// sprite of the picture's cache name and size, an error goes to the log.
    void FetchPicture();

    static void describe(host::TypeBuilder<WebRequestsExample>& t);
};
