#define ZEMRA_RECOMP
#include "shader_common.hlsli"

cbuffer SharedConstants : register(b2, space4)
{
    float2 g_PixelPosScale;
    uint g_SpecConstantsRuntime;
};

Texture2D<float4> g_Texture2DDescriptorHeap[] : register(t0, space0);
SamplerState g_SamplerDescriptorHeap[] : register(s0, space1);

float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}
