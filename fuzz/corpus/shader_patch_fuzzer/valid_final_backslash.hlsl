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

float4 shaderMain(in float4 iPos : SV_Position, in float4 iTexCoord0 : TEXCOORD0) : SV_Target0
{
    float2 pixel = iPos.xy * g_PixelPosScale;
    Texture2D<float4> scene = g_Texture2DDescriptorHeap[3];
    float2 size = getGuestTexture2DDimensions(3, scene);
    float4 colour = scene.Sample(g_SamplerDescriptorHeap[0], pixel / size);
    return colour * (iPos.xy * g_PixelPosScale).xyxy;
}
// generated \