// Inside the platform: the batch, parameter sets and parameters that a job is handed. The job owns
// them all; a set and a parameter are made once and handed out again on later requests, so a job
// does not grow however often it asks.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "batch/ZYLBatchHostModel.h"
#include "platform/ZYLBatchHost.h"

namespace ZYLHostObjects {

class Parameter final : public ZYLIABatchParameter {
  public:
    explicit Parameter(std::string value) : m_value(std::move(value)) {}
    HRESULT GetValue(BSTR* oValue) override;

  private:
    std::string m_value;
};

class Parameters final : public ZYLIABatchParameters {
  public:
    explicit Parameters(const ZYLHost::ParameterMap& values) : m_values(values) {}
    HRESULT GetParameter(const BSTR& iName, ZYLIABatchParameter** oParameter) override;

  private:
    const ZYLHost::ParameterMap& m_values;
    std::map<std::string, std::unique_ptr<Parameter>, std::less<>> m_handedOut;
};

class Batch final : public ZYLIABatch {
  public:
    // setup must outlive the batch (the job holds both).
    explicit Batch(const ZYLHost::BatchSetup& setup) : m_setup(setup) {}
    HRESULT GetInputParameters(ZYLIABatchParameters** oParameters) override;
    HRESULT GetOutputParameters(ZYLIABatchParameters** oParameters) override;

  private:
    const ZYLHost::BatchSetup& m_setup;
    std::unique_ptr<Parameters> m_input;
    std::unique_ptr<Parameters> m_output;
};

}  // namespace ZYLHostObjects
