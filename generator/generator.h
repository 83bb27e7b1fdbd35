// CJWTGenerator: the object a host holds. It does no work of its own and
// passes every operation, unchanged, to the implementation it owns.
#ifndef JWTGEN_GENERATOR_GENERATOR_H
#define JWTGEN_GENERATOR_GENERATOR_H

#include <jwtgen/jwtgen.h>

namespace JWT {

// Must be created with new, since Destroy deletes the object. Calls go straight through m_wrapper
// with no null check, so a generator whose HasImplementation is false must not be used, not even
// to call Destroy. The overrides add no locking or state, and the status returned is the
// implementation's own.
class CJWTGenerator final : public IJWTGenerator {
public:
    // Creates the implementation; without memory for it the generator has
    // none, and the factory discards the generator.
    CJWTGenerator() noexcept;
    // Does nothing: the implementation releases itself in its Destroy.
    ~CJWTGenerator() = default;
    // A copy would hold the same m_wrapper, and destroying both would end one implementation
    // twice.
    CJWTGenerator(const CJWTGenerator&) = delete;
    CJWTGenerator& operator=(const CJWTGenerator&) = delete;

    // The pointer is handed on as it came, null included, so checking the text is up to the
    // implementation.
    int32_t JWTGEN_CALL SetSubject(const HostChar* subject) override { return m_wrapper->SetSubject(subject); }
    // The implementation fills in the caller's pointer. The generator keeps no text, so how long
    // the result stays valid depends on the implementation alone.
    int32_t JWTGEN_CALL GetSubject(const HostChar** subject) override { return m_wrapper->GetSubject(subject); }
    int32_t JWTGEN_CALL SetIssuer(const HostChar* issuer) override { return m_wrapper->SetIssuer(issuer); }
    int32_t JWTGEN_CALL GetIssuer(const HostChar** issuer) override { return m_wrapper->GetIssuer(issuer); }
    int32_t JWTGEN_CALL SetAudience(const HostChar* audience) override { return m_wrapper->SetAudience(audience); }
    int32_t JWTGEN_CALL GetAudience(const HostChar** audience) override { return m_wrapper->GetAudience(audience); }
    // Times travel as 32-bit signed numbers, with no range check at this level.
    int32_t JWTGEN_CALL SetExpiration(int32_t value) override { return m_wrapper->SetExpiration(value); }
    int32_t JWTGEN_CALL GetExpiration(int32_t* value) override { return m_wrapper->GetExpiration(value); }
    int32_t JWTGEN_CALL SetNotBefore(int32_t value) override { return m_wrapper->SetNotBefore(value); }
    int32_t JWTGEN_CALL GetNotBefore(int32_t* value) override { return m_wrapper->GetNotBefore(value); }
    int32_t JWTGEN_CALL SetIssuedAt(int32_t value) override { return m_wrapper->SetIssuedAt(value); }
    int32_t JWTGEN_CALL GetIssuedAt(int32_t* value) override { return m_wrapper->GetIssuedAt(value); }
    int32_t JWTGEN_CALL SetJWTId(const HostChar* id) override { return m_wrapper->SetJWTId(id); }
    int32_t JWTGEN_CALL GetJWTId(const HostChar** id) override { return m_wrapper->GetJWTId(id); }

    using IJWTGenerator::AddClaim;
    using IJWTGenerator::GetClaim;
    using IJWTGenerator::GenerateToken;
    // The argument types choose the overload, and the same types choose its counterpart in the
    // wrapper. A Boolean therefore arrives as a Boolean and not as a number; casting a value here
    // could send it to a different overload.
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, Boolean value) override { return m_wrapper->AddClaim(name, value); }
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, int32_t value) override { return m_wrapper->AddClaim(name, value); }
    int32_t JWTGEN_CALL AddClaim(const HostChar* name, const HostChar* value) override
    {
        return m_wrapper->AddClaim(name, value);
    }
    // With a single argument the text is a set of claims in JSON, not the name of one.
    int32_t JWTGEN_CALL AddClaim(const HostChar* claimsJson) override { return m_wrapper->AddClaim(claimsJson); }
    // The type of the output pointer says which kind of value the caller asks for.
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, Boolean* value) override { return m_wrapper->GetClaim(name, value); }
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, int32_t* value) override { return m_wrapper->GetClaim(name, value); }
    int32_t JWTGEN_CALL GetClaim(const HostChar* name, const HostChar** value) override
    {
        return m_wrapper->GetClaim(name, value);
    }
    int32_t JWTGEN_CALL DeleteClaim(const HostChar* name) override { return m_wrapper->DeleteClaim(name); }
    // The encoded flag is passed on untouched, and so is the address that receives the token.
    int32_t JWTGEN_CALL GenerateToken(const HostChar** token, Boolean encoded) override
    {
        return m_wrapper->GenerateToken(token, encoded);
    }
    // No copy of the key is made in this class, so there is none to erase here.
    int32_t JWTGEN_CALL SetKey(const HostChar* key) override { return m_wrapper->SetKey(key); }
    int32_t JWTGEN_CALL GetKey(const HostChar** key) override { return m_wrapper->GetKey(key); }
    int32_t JWTGEN_CALL SetAlgorithm(int32_t code) override { return m_wrapper->SetAlgorithm(code); }
    int32_t JWTGEN_CALL GetAlgorithm(int32_t* code) override { return m_wrapper->GetAlgorithm(code); }

    // Ends the implementation, then the generator itself.
    int32_t JWTGEN_CALL Destroy() override;

    // To be asked right after construction, because the noexcept constructor has no other way to
    // report that it got no implementation.
    bool HasImplementation() const { return m_wrapper != nullptr; }

private:
    // Owned, but as a raw pointer: only Destroy releases it, and a plain delete of the generator
    // would leave the implementation behind.
    IJWTGenerator* m_wrapper = nullptr;
};

} // namespace JWT

#endif
