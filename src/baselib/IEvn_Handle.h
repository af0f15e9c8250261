#pragma once
// A receiver of the event engine. OnEvent returns true when it consumes the
// event. The engine never destroys a handle; its owner keeps it alive while
// it is registered.
class CEvn_Event;

class IEvn_Handle {
public:
    virtual bool OnEvent(CEvn_Event& event) = 0;

protected:
    ~IEvn_Handle() = default;
};
