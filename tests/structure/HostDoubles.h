// Host doubles for the structure tests: counting, throwing and recording host objects.
#pragma once

#include "DbDomain.h"
#include "DbInstanceMgr.h"
#include "DbIterator.h"
#include "DbNodeFilter.h"
#include "KaObj.h"
#include "KaWmObjAspect.h"
#include "RWClassicWString.h"
#include "TestModel.h"
#include "UXAutoPtr.h"
#include "VoExternRef.h"
#include "VoObj.h"
#include "VoObjBinder.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

namespace kawm_test {

/// What the doubles throw: a failure raised inside a host library.
struct HostFault : std::runtime_error {
    HostFault()
        : std::runtime_error("host fault") {}
};

/// How the iterators of one container double behave, and what they saw.
struct IteratorPlan {
    /// The n-th call of current(), counted from 1 over the plan's iterators, throws; 0: none.
    int throwAtCurrent = 0;
    /// When set, an iterator being destroyed asks its filter about this node and keeps the
    /// answer in filterAnswerAtEnd.
    DbNode const* probeAtEnd = nullptr;
    std::optional<bool> filterAnswerAtEnd;

    int created = 0;
    int currentCalls = 0;
};

/// Forwards to a container's own iterator, filters as the host does, and counts its live
/// instances.
class CountingIterator final : public DbIterator {
public:
    CountingIterator(std::unique_ptr<DbIterator> inner, DbNodeFilter* filter,
                     IteratorPlan& plan) noexcept
        : DbIterator(filter)
        , inner_(std::move(inner))
        , filter_(filter)
        , plan_(plan) {
        ++live_;
        ++plan_.created;
    }

    ~CountingIterator() override {
        --live_;
        if (plan_.probeAtEnd != nullptr && filter_ != nullptr) {
            plan_.filterAnswerAtEnd = filter_->apply(plan_.probeAtEnd);
        }
    }

    DbNode* current() const override {
        if (++plan_.currentCalls == plan_.throwAtCurrent) {
            throw HostFault();
        }
        return inner_->current();
    }

    /// The number of iterators of this kind alive now.
    static int live() noexcept { return live_; }

private:
    bool advance() override { return inner_->next(); }

    inline static int live_ = 0;
    std::unique_ptr<DbIterator> inner_;
    DbNodeFilter* filter_;
    IteratorPlan& plan_;
};

/// A root domain whose iterators are CountingIterators.
class CountingDomain final : public DbDomain {
public:
    explicit CountingDomain(IteratorPlan& plan)
        : plan_(plan) {}

    DbIterator* createIterator(DbNodeFilter* filter) const override {
        std::unique_ptr<DbIterator> inner(DbDomain::createIterator(nullptr));
        return new CountingIterator(std::move(inner), filter, plan_);
    }

private:
    IteratorPlan& plan_;
};

/// An instance manager whose iterators are CountingIterators.
class CountingInstanceMgr final : public DbInstanceMgr {
public:
    explicit CountingInstanceMgr(IteratorPlan& plan)
        : plan_(plan) {}

    DbIterator* createIterator(DbNodeFilter* filter) const override {
        std::unique_ptr<DbIterator> inner(DbInstanceMgr::createIterator(nullptr));
        return new CountingIterator(std::move(inner), filter, plan_);
    }

private:
    IteratorPlan& plan_;
};

/// A model object whose isExcluded() throws once armed.
class FaultyObj final : public KaObj {
public:
    bool isExcluded() const override {
        if (throws) {
            throw HostFault();
        }
        return KaObj::isExcluded();
    }

    bool throws = false;
};

/// A world object of class Base (VoObj or a class derived from it) that writes itself into
/// `log` at each objKind() call, and throws from objKind() or isScope() once armed.
template <class Base>
class RecordingObj final : public Base {
public:
    explicit RecordingObj(int kind, std::vector<VoObj const*>* log = nullptr)
        : Base(kind)
        , log_(log) {}

    int objKind() const override {
        if (log_ != nullptr) {
            log_->push_back(this);
        }
        if (throwsFromObjKind) {
            throw HostFault();
        }
        return Base::objKind();
    }

    bool isScope() const override {
        if (throwsFromIsScope) {
            throw HostFault();
        }
        return Base::isScope();
    }

    bool throwsFromObjKind = false;
    bool throwsFromIsScope = false;

private:
    std::vector<VoObj const*>* log_;
};

/// A reference of another library's kind. Its identifier designates nothing; getApiId()
/// throws once armed.
class ForeignRef final : public VoExternRef {
public:
    ApiKey key() const override { return {}; }
    ApiKey keyInDomain() const override { return {}; }
    void getApiId(ApiId& /*id*/) const override {
        if (throws) {
            throw HostFault();
        }
    }
    VoObj* getOtherObjFromHandle(KhKeyHandle& /*handle*/) const override { return nullptr; }
    bool getOtherHandleFromObj(VoObj const* /*other*/, KhKeyHandle& /*handle*/) const override {
        return false;
    }
    RWClassicWString const& displayName() const override { return name_; }

    bool throws = false;

private:
    RWClassicWString name_;
};

/// A model object of class T under `segment` of `domain`, with an object aspect without world
/// object.
template <class T>
T& addModelObject(DbDomain& domain, std::string_view segment) {
    T& obj = domain.createNode<T>(segment);
    if (obj.createAspect(KaWmObjAspect::allocatorId) == nullptr) {
        throw std::logic_error("addModelObject: the aspect factory knows no object aspect");
    }
    return obj;
}

/// Hands `obj`'s object aspect a new world object of class T, made from `args`; the aspect
/// owns it.
template <class T, class... Args>
T& giveWorldObject(KaObj& obj, Args&&... args) {
    auto* const vo = new T(std::forward<Args>(args)...);
    VoObjBinder::handOver(kawm_test::TestModel::aspectOf(obj), UXAutoPtr<VoObj>(vo));
    return *vo;
}

} // namespace kawm_test
