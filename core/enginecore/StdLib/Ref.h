#pragma once

// Base of shared objects (dialogs, sound waves, load items, world objects, commands, scripts): an
// intrusive, non-atomic reference count, 1 from construction (the creator's reference); the object
// deletes itself when the count reaches 0. Such objects belong to one thread.
class CSRefBase {
public:
    CSRefBase() = default;
    CSRefBase(const CSRefBase&) = delete;
    CSRefBase& operator=(const CSRefBase&) = delete;

    void AddRef() { ++m_nRefCount; }
    // Drops one reference; deletes the object at 0.
    void Release()
    {
        if (--m_nRefCount == 0)
            delete this;
    }
    int GetRefCount() const { return m_nRefCount; }

protected:
    virtual ~CSRefBase() = default;

private:
    int m_nRefCount = 1;
};

// A shared object whose stored form carries its count. The count read back is never taken as the
// object's: while a read lasts the object is held by the read itself (the count 1 it was created with),
// every holder the read fills takes a reference of its own, and the read lets its own go at its end.
// A damaged count can then free nothing early; the read refuses one lower than the holders it fills.
class CSStoredRefBase : public CSRefBase {
public:
    // Counts one more holder filled with this object by the read; false when that is more holders
    // than the stored count allows (the holder then keeps nothing and the read is refused).
    [[nodiscard]] bool CountReadHolder() { return ++m_nReadHolders <= m_nStoredCount; }
    int GetStoredCount() const { return m_nStoredCount; }

protected:
    void SetStoredCount(int nCount)
    {
        m_nStoredCount = nCount;
        m_nReadHolders = 0;
    }

private:
    int m_nStoredCount = 0;
    int m_nReadHolders = 0;
};

// A counted reference to T (any class with AddRef and Release). Adopting a freshly created object
// (count 1) hands over the creator's reference; copying takes one more; dropping releases one.
template <class T>
class CRef {
public:
    CRef() = default;
    // Adopts the creator's reference of a new object: no extra count.
    explicit CRef(T* pObject) : m_pObject(pObject) {}
    CRef(const CRef& other) : m_pObject(other.m_pObject) { AddRefHeld(); }
    CRef(CRef&& other) noexcept : m_pObject(other.m_pObject) { other.m_pObject = nullptr; }
    ~CRef() { ReleaseHeld(); }

    CRef& operator=(const CRef& other)
    {
        if (other.m_pObject)
            other.m_pObject->AddRef();
        ReleaseHeld();
        m_pObject = other.m_pObject;
        return *this;
    }
    CRef& operator=(CRef&& other) noexcept
    {
        if (this != &other) {
            ReleaseHeld();
            m_pObject = other.m_pObject;
            other.m_pObject = nullptr;
        }
        return *this;
    }

    // Adopts pObject's creator reference, releasing the one held before.
    void Attach(T* pObject)
    {
        ReleaseHeld();
        m_pObject = pObject;
    }
    // Takes an additional reference to an object already referenced elsewhere.
    void Share(T* pObject)
    {
        if (pObject)
            pObject->AddRef();
        ReleaseHeld();
        m_pObject = pObject;
    }
    // Drops the reference held, if any.
    void Release()
    {
        ReleaseHeld();
        m_pObject = nullptr;
    }

    T* Get() const { return m_pObject; }
    T* operator->() const { return m_pObject; }
    T& operator*() const { return *m_pObject; }
    explicit operator bool() const { return m_pObject != nullptr; }

private:
    void AddRefHeld()
    {
        if (m_pObject)
            m_pObject->AddRef();
    }
    void ReleaseHeld()
    {
        if (m_pObject)
            m_pObject->Release();
    }

    T* m_pObject = nullptr;
};
