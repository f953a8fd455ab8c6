#define ZEMRA_RECOMP
// Pixel shader of the final blit, as written by the shader emitter: copies
// the guest colour target one guest pixel per output pixel.

#define texture emitterTexture
#define TEX_SCALE(index) g_TextureScales[(index) & 15u].xy

[[vk::constant_id(0)]] const uint g_SpecConstantsRuntime = 0u;
uint g_SpecConstants();

cbuffer EmitterPixelConstants : register(b0, space0)
{
    float2 g_PixelPosScale;
    uint g_ColorDescriptorIndex;
    float g_Gamma;
    float4 g_TextureScales[16];
};

Texture2D<float4> g_ColorTexture : register(t0, space0);
SamplerState g_PointSampler : register(s0, space0);

uint2 getTexture2DDimensions(Texture2D<float4> texture)
{
    uint width, height;
    texture.GetDimensions(width, height);
    return uint2(width, height);
}

float2 getGuestTexture2DDimensions(uint resourceDescriptorIndex, Texture2D<float4> texture)
{
    return float2(getTexture2DDimensions(texture)) / TEX_SCALE(resourceDescriptorIndex);
}

float4 main(float4 iPos : SV_Position) : SV_Target0
{
    float2 colorSize = getGuestTexture2DDimensions(g_ColorDescriptorIndex, g_ColorTexture);
    float2 uv = (iPos.xy * g_PixelPosScale + 0.5) / colorSize;
    float4 color = g_ColorTexture.SampleLevel(g_PointSampler, uv, 0.0);
    if ((g_SpecConstants() & 1u) != 0u)
        color.rgb = pow(color.rgb, g_Gamma);
    return color;
}
