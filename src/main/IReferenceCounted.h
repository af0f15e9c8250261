#pragma once
// A reference count starting at 1, the creator's: whoever gets a new object
// owns its first reference. The last drop calls onDelete and deletes.
class IReferenceCounted {
public:
    IReferenceCounted() = default;
    virtual ~IReferenceCounted() = default;
    IReferenceCounted(const IReferenceCounted&) = delete;
    IReferenceCounted& operator=(const IReferenceCounted&) = delete;

    void grab() { ++m_iReferences; }
    // True when this was the last reference and the object is gone.
    bool drop()
    {
        if (--m_iReferences > 0)
            return false;
        onDelete();
        delete this;
        return true;
    }
    int getReferenceCount() const { return m_iReferences; }

protected:
    virtual void onDelete() {}

private:
    int m_iReferences = 1;
};
