/// \file
/// KaWmProtoAspect: the module's prototype aspect.
#pragma once

#include "DbObjAspect.h"
#include "KaWmExport.h"

#include <cstdint>

/// The second aspect kind of the module, made by the aspect factory under allocator id 11. It
/// shares aspect type 0 with the object aspect and is told apart by its secondary type, 11, so
/// an object whose aspect of type 0 is a prototype aspect has no object aspect. Everything else
/// it inherits unchanged from DbObjAspect, the stream operations included: it adds nothing to
/// what the database writes.
class KAWM_EXPORT KaWmProtoAspect : public DbObjAspect {
public:
    /// The aspect type of the kind, shared with the object aspect.
    static constexpr Type aspectType = 0;
    /// The secondary type that tells a prototype aspect from the object aspect.
    static constexpr SecondaryType aspectSecondaryType = 11;
    /// The allocator id the kind is registered under: its secondary type.
    static constexpr long allocatorId = aspectSecondaryType;

    /// An aspect without old prototype.
    KaWmProtoAspect() noexcept;
    KaWmProtoAspect(KaWmProtoAspect const&) = delete;
    KaWmProtoAspect& operator=(KaWmProtoAspect const&) = delete;
    /// Destroys the base part; the aspect owns nothing.
    ~KaWmProtoAspect() override;

    /// Always aspectType, 0.
    [[nodiscard]] Type type() const override;
    /// Always aspectSecondaryType, 11.
    [[nodiscard]] SecondaryType secondaryType() const override;

    /// The old prototype, for the host's prototype bookkeeping; zero means none. It owns
    /// nothing. The aspect only ever clears it.
    std::uint64_t wmOldProto = 0;

private:
    friend class VoObjBinder;
    /// Clears wmOldProto, for the host libraries.
    void resetWmOldProto() noexcept;
};
