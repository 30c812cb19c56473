// The batch host's interfaces over the job's setup.
#include "batch/ZYLBatchObjects.h"

#include "ZYLUtfText.h"
#include "batch/ZYLBatchHostState.h"
#include "foundation/ZYLBstr.h"

namespace {

constexpr HRESULT kOk = 0;
// The status of a set or parameter that cannot be had, and of a call without a place for its
// answer.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// Makes the set on the first request and stores it in made, so later requests get the same
// pointer. On failure the caller's pointer is left untouched.
HRESULT HandOutSet(const std::optional<ZYLHost::ParameterMap>& values,
                   std::unique_ptr<ZYLHostObjects::Parameters>& made,
                   ZYLIABatchParameters** oParameters) {
    if (!oParameters) return kInvalidArgument;
    if (!values) return kNotFound;
    if (!made) made = std::make_unique<ZYLHostObjects::Parameters>(*values);
    *oParameters = made.get();
    return kOk;
}

}  // namespace

namespace ZYLHostObjects {

// Each call makes a new BSTR, which the job arena frees when the job ends; the caller must not
// free it.
HRESULT Parameter::GetValue(BSTR* oValue) {
    if (!oValue) return kInvalidArgument;
    *oValue = ZYLBstr::AllocateForJob(m_value);
    return kOk;
}

// Looks among the parameters already handed out before it turns to the job's values. The map holds
// them by pointer, so an address given out stays valid while others are added.
HRESULT Parameters::GetParameter(const BSTR& iName, ZYLIABatchParameter** oParameter) {
    if (!oParameter) return kInvalidArgument;
    std::string name;
    // A null BSTR stands for the empty text, so it is looked up as an empty name.
    if (iName) {
        name = ZYLSystem::Utf8FromUtf16(
            std::u16string_view(reinterpret_cast<const char16_t*>(iName), ZYLBstr::Length(iName)));
    }
    auto made = m_handedOut.find(name);
    if (made == m_handedOut.end()) {
        const auto value = m_values.find(name);
        // An unknown name is not remembered, so asking for it repeatedly adds nothing to the map.
        if (value == m_values.end()) return kNotFound;
        made = m_handedOut.emplace(name, std::make_unique<Parameter>(value->second)).first;
    }
    *oParameter = made->second.get();
    return kOk;
}

HRESULT Batch::GetInputParameters(ZYLIABatchParameters** oParameters) {
    return HandOutSet(m_setup.input, m_input, oParameters);
}

HRESULT Batch::GetOutputParameters(ZYLIABatchParameters** oParameters) {
    return HandOutSet(m_setup.output, m_output, oParameters);
}

}  // namespace ZYLHostObjects

ZYLIABatchParameter::~ZYLIABatchParameter() = default;
ZYLIABatchParameters::~ZYLIABatchParameters() = default;
ZYLIABatch::~ZYLIABatch() = default;

// Null outside a job, and also in a job whose setup has no current batch.
ZYLIABatch* GetBatchAccess() {
    return ZYLHostState::CurrentBatch();
}
